#pragma once

#include <functional>

#include "ui/BevelPanel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kwo {

struct Catalogue;
class ArticleListView;
class Dialogs;

// The search box: asks for a word or phrase and searches one field of the catalogue with it.
// It lies over the list and is not modal.
class TSearchBox : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;

    TSearchBox(QWidget* parent, Catalogue& catalogue, ArticleListView& list, Dialogs& dialogs,
               CommandRunner run);

    // The four search commands: the box opened for the field, with its texts.
    void m_find001Click();
    void m_find002Click();
    void m_find003Click();
    void m_find004Click();

    QLabel* Image2;
    QLabel* ibx0;
    QLabel* ibx1;
    QLineEdit* istring;
    QPushButton* iok;
    QPushButton* icancel;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OpenSearchBox();
    void Open(int field, const char* heading, const char* hint);
    void iokClick();
    void icancelClick();

    Catalogue& catalogue_;
    ArticleListView& list_;
    Dialogs& dialogs_;
    CommandRunner run_;
};

}  // namespace kwo

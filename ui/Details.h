#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kwo {

class BevelPanel;

// The About box: name, version, date, what the program does, a credit line, the span of issues
// covered and a contact address. Created hidden once, centred once, shown and hidden after.
class TProgDetails : public QWidget {
    Q_OBJECT

  public:
    explicit TProgDetails(QWidget* owner = nullptr);

    QLabel* progname;
    QLabel* Version;
    QLabel* Date;
    QLabel* Info;
    QLabel* email;
    QLabel* Image1;
    BevelPanel* Panel1;
    QPushButton* Button1;

    static QString InformationText();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FormCreate();
    void Button1Click();
};

}  // namespace kwo

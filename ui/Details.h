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
    void setVisible(bool visible) override;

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
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FormCreate();
    void Button1Click();
    // Centres the box on the screen by its outer size: its own size and the frame the window
    // manager draws around it. Done again only when that frame turns out other than assumed.
    void CentreByFrame(QSize frame);

    QSize centredFor_{-1, -1};
};

}  // namespace kwo

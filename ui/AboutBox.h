#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kwo {

class BevelPanel;

// The About box: name, version, date, what the program does, a credit line, the span of issues
// covered and a contact address. Created hidden once, centred once, shown and hidden after.
class AboutBox : public QWidget {
    Q_OBJECT

  public:
    explicit AboutBox(QWidget* owner = nullptr);
    void setVisible(bool visible) override;

    static QString InformationText();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The controls, found by these names (NameControls).
    QLabel* programName;
    QLabel* versionLabel;
    QLabel* dateLabel;
    QLabel* infoLabel;
    QLabel* emailLabel;
    QLabel* imageLabel;
    BevelPanel* innerPanel;
    QPushButton* closeButton;
    void FormCreate();
    void CloseClick();
    // Centres the box on the screen by its outer size: its own size and the frame the window
    // manager draws around it. Done again only when that frame turns out other than assumed.
    void CentreByFrame(QSize frame);

    QSize centredFor_{-1, -1};
};

}  // namespace kwo

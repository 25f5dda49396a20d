/*
 * Builds a fixed-size window of labels and one button, and centres it with its frame counted in.
 * The constructor lays out the controls, then FormCreate fills in the texts and places the box a
 * first time. Later placements come from setVisible, with the owner's frame as an estimate, and
 * from event, with the box's own frame. All go through CentreByFrame, which keeps the last frame
 * in centredFor_ and moves the box only when that changes.
 */
#include "ui/AboutBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "ui/BevelPanel.h"
#include "ui/Fonts.h"
#include "ui/Resources.h"
#include "ui/ScreenPlacement.h"
#include "ui/Widgets.h"

namespace kwo {
namespace {

constexpr const char* ContactAddress = "kwo-index@example.org";
constexpr const char* CreditLine = "Compiled for the editors of KWO Quarterly.";

}  // namespace

AboutBox::AboutBox(QWidget* owner) : QWidget(owner, Qt::Window) {
    // Comes before the image label, whose pixmap is loaded from a ":/" resource path.
    RegisterInterfaceResources();
    setWindowTitle(QStringLiteral("About KWO Index"));
    setFixedSize(297, 219);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(PixelFont(10));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    innerPanel = new BevelPanel(
        this, {.outer = BevelPanel::Bevel::Lowered, .inner = BevelPanel::Bevel::Raised});
    // The labels are placed from the panel's corner, the button from the box's: the panel ends at
    // y 189 and the button starts at 193.
    innerPanel->setGeometry(7, 7, 282, 182);

    imageLabel = new QLabel(innerPanel);
    imageLabel->setGeometry(13, 7, 40, 40);
    imageLabel->setAlignment(Qt::AlignCenter);
    imageLabel->setPixmap(QPixmap(QStringLiteral(":/images/voroduve.png")));

    programName = CentredLabel(innerPanel, {60, 13, 213, 20});
    programName->setFont(PixelFont(11, true));
    programName->setWordWrap(true);
    versionLabel = CentredLabel(innerPanel, {68, 31, 205, 13});
    dateLabel = CentredLabel(innerPanel, {68, 47, 205, 13});
    infoLabel = CentredLabel(innerPanel, {11, 72, 262, 81});
    infoLabel->setWordWrap(true);
    infoLabel->setAutoFillBackground(true);
    infoLabel->setBackgroundRole(QPalette::Button);
    emailLabel = CentredLabel(innerPanel, {4, 163, 269, 13});
    emailLabel->setFont(PixelFont(12, false, true));
    QPalette navy = emailLabel->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    emailLabel->setPalette(navy);

    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setGeometry(130, 193, 52, 21);
    connect(closeButton, &QPushButton::clicked, this, &AboutBox::CloseClick);

    // Needs the labels made and the size fixed, as it sets their texts and centres by size().
    FormCreate();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{programName, "programName"},
                  {versionLabel, "versionLabel"},
                  {dateLabel, "dateLabel"},
                  {infoLabel, "infoLabel"},
                  {emailLabel, "emailLabel"},
                  {imageLabel, "imageLabel"},
                  {innerPanel, "innerPanel"},
                  {closeButton, "closeButton"}});
}

QString AboutBox::InformationText() {
    return QStringLiteral("This program interrogates a database of KWO Quarterly ") +
           QStringLiteral("contents, and allows you to sort them by Article Title ") + QChar('\n') +
           QStringLiteral("Author and Issue Number.") + QChar('\n') + QChar('\n') +
           QString::fromLatin1(CreditLine) + QChar('\n') + QStringLiteral("All issues - ") +
           QStringLiteral("2004 to 2024");
}

void AboutBox::FormCreate() {
    programName->setText(QStringLiteral("KWO Quarterly Article Index"));
    versionLabel->setText(QStringLiteral("version 2.38"));
    dateLabel->setText(QStringLiteral("December 24, 2024"));
    emailLabel->setText(QString::fromLatin1(ContactAddress));
    CentreByFrame(FrameExtent(*this));
    infoLabel->setText(InformationText());
}

void AboutBox::CentreByFrame(QSize frame) {
    // centredFor_ starts at -1 by -1, which no real frame measures, so the first call goes
    // through. Later an unchanged frame leaves the box where the user has dragged it.
    if (frame == centredFor_) {
        return;
    }
    centredFor_ = frame;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A frame that adds 8 by 31 makes the box count as 305 by 250.
        move(CentredPosition(screen->size(), size() + frame));
    }
}

// Until the box is framed its frame is taken to be the program window's; then its own counts.
bool AboutBox::event(QEvent* event) {
    // Where the estimate made in setVisible was right, this moves nothing.
    if (event->type() == QEvent::WindowActivate) {
        CentreByFrame(FrameExtent(*this));
    }
    return QWidget::event(event);
}

// Placed before it is shown, so that the window manager puts the frame where it belongs from the
// start.
void AboutBox::setVisible(bool visible) {
    // Only a hidden box with an owner and no frame of its own yet is placed here, before the base
    // class shows it.
    if (visible && !isVisible() && parentWidget() != nullptr && FrameExtent(*this).isNull()) {
        CentreByFrame(FrameExtent(*parentWidget()->window()));
    }
    QWidget::setVisible(visible);
}

void AboutBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    closeButton->setFocus(Qt::OtherFocusReason);
}

// Enter and the space bar press the focused button; Esc does nothing here.
void AboutBox::keyPressEvent(QKeyEvent* event) {
    // An Enter the button does not take itself comes up to the box as its parent, which then makes
    // the click.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        closeButton->hasFocus()) {
        closeButton->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutBox::CloseClick() {
    // Hides the box without destroying it, as WA_DeleteOnClose is not set here, so the same object
    // can be shown again.
    close();
}

}  // namespace kwo

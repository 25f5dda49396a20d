/*
 * Builds a fixed-size information window once, fills in its texts and keeps it centred on the
 * primary screen. The size of the window frame may not be known until the window is on screen, so
 * centring happens in up to three steps: in the constructor, before showing with the owner's frame
 * as an estimate, and on activation with the measured frame. CentreByFrame() remembers the last
 * frame used and moves the box only when it differs.
 */
#include "ui/Details.h"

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

TProgDetails::TProgDetails(QWidget* owner) : QWidget(owner, Qt::Window) {
    // A path starting with ":/" is looked up among the resources registered so far, so this comes
    // before Image1 loads its picture.
    RegisterInterfaceResources();
    setWindowTitle(QStringLiteral("About KWO Index"));
    setFixedSize(297, 219);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(PixelFont(10));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Panel1 = new BevelPanel(
        this, {.outer = BevelPanel::Bevel::Lowered, .inner = BevelPanel::Bevel::Raised});
    Panel1->setGeometry(7, 7, 282, 182);

    Image1 = new QLabel(Panel1);
    Image1->setGeometry(13, 7, 40, 40);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/voroduve.png")));

    progname = CentredLabel(Panel1, {60, 13, 213, 20});
    progname->setFont(PixelFont(11, true));
    progname->setWordWrap(true);
    Version = CentredLabel(Panel1, {68, 31, 205, 13});
    Date = CentredLabel(Panel1, {68, 47, 205, 13});
    Info = CentredLabel(Panel1, {11, 72, 262, 81});
    Info->setWordWrap(true);
    Info->setAutoFillBackground(true);
    Info->setBackgroundRole(QPalette::Button);
    email = CentredLabel(Panel1, {4, 163, 269, 13});
    email->setFont(PixelFont(12, false, true));
    QPalette navy = email->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    email->setPalette(navy);

    Button1 = new QPushButton(QStringLiteral("&Close"), this);
    Button1->setGeometry(130, 193, 52, 21);
    connect(Button1, &QPushButton::clicked, this, &TProgDetails::Button1Click);

    // Comes last because it writes into the labels made above and centres by the fixed size
    // already set.
    FormCreate();
}

QString TProgDetails::InformationText() {
    return QStringLiteral("This program interrogates a database of KWO Quarterly ") +
           QStringLiteral("contents, and allows you to sort them by Article Title ") + QChar('\n') +
           QStringLiteral("Author and Issue Number.") + QChar('\n') + QChar('\n') +
           QString::fromLatin1(CreditLine) + QChar('\n') + QStringLiteral("All issues - ") +
           QStringLiteral("2004 to 2024");
}

void TProgDetails::FormCreate() {
    progname->setText(QStringLiteral("KWO Quarterly Article Index"));
    Version->setText(QStringLiteral("version 2.38"));
    Date->setText(QStringLiteral("December 24, 2024"));
    email->setText(QString::fromLatin1(ContactAddress));
    CentreByFrame(FrameExtent(*this));
    Info->setText(InformationText());
}

void TProgDetails::CentreByFrame(QSize frame) {
    // The same frame again means no move, so a box the user has dragged elsewhere stays there when
    // activated. The initial -1 by -1 matches no real frame, so the first call does centre, even
    // for an empty one.
    if (frame == centredFor_) {
        return;
    }
    centredFor_ = frame;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame counts as part of the box: one of 8 by 30 pixels makes 297 by 219 into 305 by
        // 249.
        move(CentredPosition(screen->size(), size() + frame));
    }
}

// Until the box is framed its frame is taken to be the program window's; then its own counts.
bool TProgDetails::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        CentreByFrame(FrameExtent(*this));
    }
    return QWidget::event(event);
}

// Placed before it is shown, so that the window manager puts the frame where it belongs from the
// start.
void TProgDetails::setVisible(bool visible) {
    // Applies only while the box has no measured frame of its own; without an owner there is
    // nothing to estimate from, and the constructor's position stands.
    if (visible && !isVisible() && parentWidget() != nullptr && FrameExtent(*this).isNull()) {
        CentreByFrame(FrameExtent(*parentWidget()->window()));
    }
    QWidget::setVisible(visible);
}

void TProgDetails::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Set at each showing, so Enter or the space bar closes the box straight away.
    Button1->setFocus(Qt::OtherFocusReason);
}

// Enter and the space bar press the focused button; Esc does nothing here.
void TProgDetails::keyPressEvent(QKeyEvent* event) {
    // An Enter that the button leaves unhandled arrives here and becomes a click.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Button1->hasFocus()) {
        Button1->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TProgDetails::Button1Click() {
    // Only hides the window, as it isn't set to be deleted on closing; the owner can show it
    // again.
    close();
}

}  // namespace kwo

#include "platform/app/message_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "platform/app/screens.h"
#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

// The gap kept between a box and the edges of the screen's free area.
constexpr int kScreenMargin = 4;
// A line of about this many average characters is as wide as a message is let grow (the screen
// may allow less).
constexpr int kReadableCharacters = 80;
constexpr int kLeastReadableWidth = 400;
// The gap between the frame of a scrolling text and its letters.
constexpr int kFramedTextMargin = 4;
// A line longer than this is not measured: it is wider than any box.
constexpr int kLongestMeasuredLine = 4000;

QStyle::StandardPixmap iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QStyle::SP_MessageBoxInformation;
        case MessageKind::Warning:
            return QStyle::SP_MessageBoxWarning;
        case MessageKind::Error:
            return QStyle::SP_MessageBoxCritical;
        case MessageKind::Confirmation:
            return QStyle::SP_MessageBoxQuestion;
        case MessageKind::Plain:
            break;
    }
    return QStyle::SP_CustomBase;
}

// The width of the widest line, as far as it matters.
int naturalWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (line.size() > kLongestMeasuredLine) return INT_MAX / 4;
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    }
    return widest;
}

// The height of `document` laid out `width` wide. Measured on a copy: the text field lays out its
// own document at the field's present width whenever the document changes.
int textHeight(const QTextDocument& document, int width) {
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setDefaultFont(document.defaultFont());
    copy->setDocumentMargin(document.documentMargin());
    copy->setTextWidth(width);
    return static_cast<int>(std::ceil(copy->size().height()));
}

QSize frameAround(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    if (outer == inner) {  // not framed yet: keep room for a frame
        return {kAssumedFrame.left() + kAssumedFrame.right(), kAssumedFrame.top() + kAssumedFrame.bottom()};
    }
    return outer.size() - inner.size();
}

}  // namespace

QString buttonText(ModalResult result) {
    switch (result) {
        case ModalResult::Ok:
            return QStringLiteral("OK");
        case ModalResult::Cancel:
            return QStringLiteral("キャンセル");
        case ModalResult::Abort:
            return QStringLiteral("中止(&A)");
        case ModalResult::Retry:
            return QStringLiteral("再試行(&R)");
        case ModalResult::Ignore:
            return QStringLiteral("無視(&I)");
        case ModalResult::Yes:
            return QStringLiteral("はい(&Y)");
        case ModalResult::No:
            return QStringLiteral("いいえ(&N)");
        case ModalResult::All:
            return QStringLiteral("すべて(&A)");
        case ModalResult::NoToAll:
            return QStringLiteral("すべていいえ(&O)");
        case ModalResult::YesToAll:
            return QStringLiteral("すべてはい(&A)");
        case ModalResult::None:
            break;
    }
    return {};
}

MessageDialog::MessageDialog(const MessageRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(toQString(effectiveCaption(request)));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    auto* body = new QHBoxLayout;
    root->addLayout(body);
    if (const QStyle::StandardPixmap icon = iconOf(request.kind); icon != QStyle::SP_CustomBase) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("icon"));
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        picture->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(extent, extent));
        picture->setAlignment(Qt::AlignTop);
        body->addWidget(picture, 0, Qt::AlignTop);
    }

    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setReadOnly(true);
    text_->setAcceptRichText(false);
    // The programs end their lines with CR LF, as on Windows.
    QString text = toQString(request.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    text_->setPlainText(text);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setFocusPolicy(Qt::ClickFocus);
    text_->document()->setDocumentMargin(0);
    body->addWidget(text_);
    body->addStretch(1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    std::vector<ModalResult> buttons = request.buttons;
    buttons.erase(std::remove(buttons.begin(), buttons.end(), ModalResult::None), buttons.end());
    if (buttons.empty()) buttons.push_back(ModalResult::Ok);
    for (const ModalResult result : buttons) {
        auto* button = new QPushButton(buttonText(result), this);
        button->setAutoDefault(false);
        row->addWidget(button);
        answers_.emplace_back(button, result);
        connect(button, &QPushButton::clicked, this, [this, result] { done(static_cast<int>(result)); });
    }
    row->addStretch(1);
    root->addLayout(row);

    QAbstractButton* chosen = answers_.front().first;
    for (const auto& [button, result] : answers_) {
        if (result == request.defaultButton) chosen = button;
    }
    auto* defaultButton = static_cast<QPushButton*>(chosen);
    defaultButton->setDefault(true);
    defaultButton->setFocus();
}

ModalResult MessageDialog::closedAnswer() const {
    const auto has = [this](ModalResult wanted) {
        return std::any_of(answers_.begin(), answers_.end(),
                           [wanted](const auto& a) { return a.second == wanted; });
    };
    if (has(ModalResult::Cancel)) return ModalResult::Cancel;
    if (answers_.size() == 1) return answers_.front().second;
    if (has(ModalResult::No)) return ModalResult::No;
    return ModalResult::Cancel;
}

void MessageDialog::fitToScreen() {
    const ScreenService& service = screens();
    if (request_.at) {
        area_ = service.screenAt(*request_.at).availableGeometry;
    } else if (const QWidget* over = parentWidget(); over != nullptr && over->isVisible()) {
        area_ = service.screenAt(over->frameGeometry().center()).availableGeometry;
    } else {
        area_ = service.availableGeometry();
    }

    // What the box holds besides the text, and the room the screen leaves for the text.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = std::max(layout()->spacing(), 0);
    int besideText = margins.left() + margins.right();
    if (const auto* icon = findChild<QLabel*>(QStringLiteral("icon")))
        besideText += icon->sizeHint().width() + spacing;
    const int belowText =
        margins.top() + margins.bottom() + spacing + layout()->itemAt(1)->sizeHint().height();
    const QSize frame = frameAround(*this);
    const int roomWidth = std::max(area_.width() - 2 * kScreenMargin - frame.width() - besideText, 80);
    const int roomHeight = std::max(area_.height() - 2 * kScreenMargin - frame.height() - belowText, 40);

    const QFontMetrics metrics(text_->font());
    const QString text = text_->toPlainText();
    const int readable = std::max(kLeastReadableWidth, metrics.averageCharWidth() * kReadableCharacters);
    // The caret's width keeps a line that just fits from wrapping.
    const int wanted = naturalWidth(metrics, text) + text_->cursorWidth() + 1;
    int width = std::clamp(wanted, std::min(roomWidth, metrics.averageCharWidth() * 20),
                           std::min(readable, roomWidth));

    int height = textHeight(*text_->document(), width);
    if (height > roomHeight) {
        // Longer than the screen allows: the whole text in a scrolling area that looks like one.
        text_->setFrameShape(QFrame::StyledPanel);
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text_->document()->setDocumentMargin(kFramedTextMargin);
        const int sides = 2 * text_->frameWidth();
        width = std::min(width + sides + text_->verticalScrollBar()->sizeHint().width(), roomWidth);
        height = roomHeight;
    } else {
        // A few lines: they read as the box's own words, not as a field.
        text_->setFrameShape(QFrame::NoFrame);
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text_->viewport()->setAutoFillBackground(false);
        height = std::max(height, metrics.height());
    }
    text_->setFixedSize(width, height);
    adjustSize();
}

void MessageDialog::place() {
    const QSize outer = size() + frameAround(*this);
    QPoint topLeft;
    if (request_.at) {
        topLeft = *request_.at;
    } else {
        const QWidget* over = parentWidget();
        const QPoint middle =
            over != nullptr && over->isVisible() ? over->frameGeometry().center() : area_.center();
        topLeft = middle - QPoint(outer.width() / 2, outer.height() / 2);
    }
    move(placeOnScreen(topLeft, outer, area_, kScreenMargin));
}

void MessageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placedShown_) return;
    placedShown_ = true;
    // Once the window manager has framed the box, its true outer size is known: place it again.
    QTimer::singleShot(0, this, [this] { place(); });
}

ModalResult MessageDialog::run() {
    fitToScreen();
    place();
    const int answer = exec();
    for (const auto& [button, result] : answers_) {
        if (static_cast<int>(result) == answer) return result;
    }
    return closedAnswer();
}

}  // namespace sorvane::platform

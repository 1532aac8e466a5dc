#include "platform/app/message_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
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

// The text with its line breaks as line feeds (the programs end their lines with CR LF, as on
// Windows).
QString withLineFeeds(const std::string& cp932Text) {
    return toQString(cp932Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Holds the characters on either side together: a line is never broken there where it can be
// broken elsewhere. Invisible, and left out of what is copied.
constexpr char16_t kWordJoiner = u'\u2060';
// A blank no line breaks at (a blank always allows a break, joined or not); copied as a blank.
constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr char16_t kOpenName = u'\u300C';   // 「
constexpr char16_t kCloseName = u'\u300D';  // 」

// `text` with the characters of each name in 「」 joined and its blanks made unbreakable, so that a
// name is broken only where it is wider than a whole line.
QString namesKeptWhole(const QString& text) {
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(kOpenName, from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(kCloseName, open + 1);
        if (close < 0) break;
        result += QStringView(text).mid(from, open + 1 - from);
        const QString name = text.mid(open + 1, close - open - 1);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
        qsizetype start = 0;
        for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
            if (start > 0) result += kWordJoiner;
            const QStringView character = QStringView(name).mid(start, next - start);
            if (character == u" ") {
                result += kNoBreakSpace;
            } else {
                result += character;
            }
            start = next;
        }
        from = close;
    }
    result += QStringView(text).mid(from);
    return result;
}

// The widest name in 「」 of `text` (brackets included), as laid out with `metrics` once kept
// whole (the joiners keep the letters from kerning), with a letter to spare for rounding.
int widestName(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (qsizetype open = text.indexOf(kOpenName); open >= 0; open = text.indexOf(kOpenName, open + 1)) {
        const qsizetype close = text.indexOf(kCloseName, open + 1);
        if (close < 0) break;
        const QString name = namesKeptWhole(text.mid(open, close + 1 - open));
        widest = std::max(widest, metrics.horizontalAdvance(name) + metrics.averageCharWidth());
    }
    return widest;
}

// The text area of the box. What is copied from it is the text as given, without the joiners
// that keep names whole, with their blanks as blanks and the line breaks inside an entry as line
// feeds.
class MessageText final : public QTextEdit {
public:
    explicit MessageText(QWidget* parent) : QTextEdit(parent) {}

protected:
    QMimeData* createMimeDataFromSelection() const override {
        QString text = textCursor().selection().toPlainText();
        text.remove(kWordJoiner).replace(kNoBreakSpace, u' ').replace(QChar::LineSeparator, u'\n');
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    }
};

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

    text_ = new MessageText(this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setReadOnly(true);
    text_->setAcceptRichText(false);
    text_->setPlainText(withLineFeeds(request.text));
    if (!request.items.empty()) addItems(request.items);
    text_->moveCursor(QTextCursor::Start);  // a long list is read from its start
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

void MessageDialog::addItems(const std::vector<std::string>& items) {
    QTextDocument& document = *text_->document();
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    const QFontMetrics metrics(text_->font());
    QTextBlockFormat entry;
    entry.setBottomMargin(metrics.lineSpacing() / 2.0);
    const bool asList = items.size() > 1;
    // Room for the bullet and a little more, not the wide indent of a document.
    if (asList) document.setIndentWidth(2 * metrics.horizontalAdvance(QChar(0x3000)));
    const int indent = asList ? static_cast<int>(std::ceil(document.indentWidth())) : 0;
    QTextList* bullets = nullptr;
    bool first = document.isEmpty();
    for (const std::string& item : items) {
        // One block an entry, its own lines kept apart inside it.
        const QString text = withLineFeeds(item).replace(u'\n', QChar::LineSeparator);
        if (first) {
            cursor.setBlockFormat(entry);
        } else {
            cursor.insertBlock(entry);
        }
        first = false;
        if (asList && bullets == nullptr) {
            QTextListFormat format;
            format.setStyle(QTextListFormat::ListDisc);
            format.setIndent(1);
            bullets = cursor.createList(format);
        } else if (asList) {
            bullets->add(cursor.block());
        }
        cursor.insertText(namesKeptWhole(text));
        widestName_ = std::max(widestName_, widestName(metrics, text) + indent);
    }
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
    // A name of the list on one line wherever the screen has room for it.
    width = std::max(width, std::min(widestName_ + text_->cursorWidth() + 1, roomWidth));

    int height = textHeight(*text_->document(), width);
    if (height > roomHeight) {
        // Longer than the screen allows: the whole text in a scrolling area that looks like one.
        text_->setFrameShape(QFrame::StyledPanel);
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text_->document()->setDocumentMargin(kFramedTextMargin);
        const int sides = 2 * text_->frameWidth();
        width =
            std::min(width + sides + 2 * kFramedTextMargin + text_->verticalScrollBar()->sizeHint().width(),
                     roomWidth);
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

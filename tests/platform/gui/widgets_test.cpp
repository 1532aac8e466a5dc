/*
 * Builds real widgets and checks each one in its own test. Each test either calls the widget's
 * setters or sends Qt mouse, key and enter events, then reads back the widget's state or counts
 * its signals with QSignalSpy. A QApplication must exist before any test runs. The status line
 * test also expects Application::instance() to be non-null. Several tests call show() before
 * checking, because in Qt geometry, focus and key delivery only settle on a shown widget.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include "platform/app/application.h"
#include "platform/core/cp932.h"
#include "platform/gui/buttons.h"
#include "platform/gui/indicators.h"
#include "platform/gui/inputs.h"
#include "platform/gui/lists.h"
#include "platform/gui/splitter.h"
#include "platform/gui/statusline.h"

namespace sorvane::platform {
namespace {

// Sends one left-button mouse event through QApplication::sendEvent, so the widget handles it
// before the call returns. Unlike QTest::mouseClick, it sends a single event type at a time. That
// lets a test press inside and release outside, or put a double-click event between releases. A
// release carries Qt::NoButton as its buttons state, since no button is held afterwards; the other
// types carry LeftButton.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos = QPoint(2, 2)) {
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Text set on a section index past the last one is dropped and reads back empty rather than
// failing. With auto-hint on, Application::setHint text lands in section 0 and leaves section 1
// alone. In simple mode it goes to simpleText instead. Once auto-hint is off, later hints no
// longer reach the line.
TEST(StatusLine, FixedSectionsAndTheApplicationHint) {
    StatusLine line;
    line.resize(600, 20);
    line.setSections({250, 50});
    line.show();
    ASSERT_EQ(line.sectionCount(), 2);
    EXPECT_EQ(line.sectionWidth(0), 250);
    EXPECT_EQ(line.sectionWidth(1), 50);
    const QString done = qs(ansi("完了"));
    line.setSectionText(1, done);
    line.setSectionText(5, QStringLiteral("ignored"));
    EXPECT_EQ(line.sectionText(1), done);
    EXPECT_EQ(line.sectionText(5), QString());

    Application* app = Application::instance();
    ASSERT_NE(app, nullptr);
    line.setAutoHint(true);
    app->setHint(ansi("このウインドウを閉じます。"));
    EXPECT_EQ(line.sectionText(0), qs(ansi("このウインドウを閉じます。")));
    EXPECT_EQ(line.sectionText(1), done);

    line.setSimple(true);
    // A single space is the hint here, and the check after auto-hint is switched off expects that
    // space to remain rather than "later".
    app->setHint(" ");
    EXPECT_EQ(line.simpleText(), QStringLiteral(" "));
    line.setAutoHint(false);
    app->setHint("later");
    EXPECT_EQ(line.simpleText(), QStringLiteral(" "));
}

// The handle is fixed at 3 pixels, and the first pane keeps its pixel size when the splitter
// grows. Each orientation remembers its own first-pane size. In this test, horizontal keeps 215
// and vertical keeps 120, and each switch restores the size of the orientation switched to.
TEST(Splitter, ThreePixelHandleAndOrientationSwitchKeepsSizes) {
    Splitter splitter(Qt::Horizontal);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(600, 400);
    splitter.show();
    EXPECT_EQ(splitter.handleWidth(), 3);

    splitter.setFirstPaneSize(215);
    EXPECT_EQ(splitter.firstPaneSize(), 215);
    splitter.resize(800, 400);  // the first pane keeps its width
    EXPECT_EQ(splitter.firstPaneSize(), 215);

    // keptSize reports the size remembered for the orientation just left, here 215 for horizontal.
    // The vertical orientation then gets its own size through setFirstPaneSize.
    splitter.switchOrientation(Qt::Vertical);
    EXPECT_EQ(splitter.orientation(), Qt::Vertical);
    EXPECT_EQ(splitter.keptSize(Qt::Horizontal), 215);
    splitter.setFirstPaneSize(120);
    splitter.switchOrientation(Qt::Horizontal);
    EXPECT_EQ(splitter.firstPaneSize(), 215);
    splitter.switchOrientation(Qt::Vertical);
    EXPECT_EQ(splitter.firstPaneSize(), 120);
}

// A first-pane size set before the splitter has its real width must still be in force after show.
// If it were clamped against the unshown size, it would come out smaller.
TEST(Splitter, SizeSetBeforeShowIsApplied) {
    Splitter splitter(Qt::Horizontal);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.setFirstPaneSize(150);
    splitter.resize(500, 300);
    splitter.show();
    EXPECT_EQ(splitter.firstPaneSize(), 150);

    // Inside a window that lays it out only when shown: its default width of 100 pixels is no
    // room to clamp the pane to.
    QWidget window;
    auto* inner = new Splitter(Qt::Horizontal, &window);
    inner->addWidget(new QWidget);
    inner->addWidget(new QWidget);
    inner->setFirstPaneSize(225);
    window.resize(540, 300);
    // The child is given its final 540-pixel width before show. The test then expects 225 both
    // from firstPaneSize and from QSplitter::sizes(), so the stored value and the actual layout
    // agree.
    inner->setGeometry(window.rect());
    window.show();
    EXPECT_EQ(inner->firstPaneSize(), 225);
    EXPECT_EQ(inner->sizes().value(0), 225);
}

// A fresh drop-down list has nothing selected. setComboIndex returns the index it applied, or -1
// when the index is out of range (3 or -5 with three items). An out-of-range index also clears the
// selection, so comboSelectedText becomes empty again.
TEST(Combo, GuardedIndexHistoryAndRows) {
    QComboBox combo;
    setupDropDownList(&combo, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 25);
    EXPECT_EQ(combo.maxVisibleItems(), 25);
    EXPECT_FALSE(combo.isEditable());
    EXPECT_EQ(comboSelectedText(&combo), QString());
    EXPECT_EQ(setComboIndex(&combo, 2), 2);
    EXPECT_EQ(comboSelectedText(&combo), QStringLiteral("c"));
    EXPECT_EQ(setComboIndex(&combo, 3), -1);
    EXPECT_EQ(setComboIndex(&combo, -5), -1);
    EXPECT_EQ(comboSelectedText(&combo), QString());

    // addComboHistory puts the new text first, moves a repeat to the front instead of adding it
    // twice, and trims to the limit. Traced with limit 3: one; two,one; three,two,one;
    // two,three,one; four,two,three, where "one" falls off. An empty string is ignored, and the
    // newest entry becomes the current text.
    QComboBox history;
    history.setEditable(true);
    for (const char* text : {"one", "two", "three", "two", "four"})
        addComboHistory(&history, QString::fromLatin1(text), 3);
    addComboHistory(&history, QString(), 3);  // nothing to remember
    EXPECT_EQ(comboItems(&history),
              (QStringList{QStringLiteral("four"), QStringLiteral("two"), QStringLiteral("three")}));
    EXPECT_EQ(history.currentText(), QStringLiteral("four"));
}

// Each case is minimum, maximum, start, steps, expected value and expected carry. The hook from
// wrapWithCarry wraps past either end and reports each wrap's direction. From 11 in 1..12, three
// steps give 12, 1, 2 with one upward wrap. From 2, minus fourteen goes to 1, wraps to 12, then
// twelve more steps return to 12 through a second wrap, so the carry is -2.
TEST(StepSpinBox, HookRunsBeforeEveryStep) {
    struct Case {
        int minimum, maximum, start, steps, value, carry;
    };
    for (const Case& c : {Case{1, 8, 8, 1, 1, 1}, Case{1, 8, 1, -1, 8, -1}, Case{1, 12, 11, 3, 2, 1},
                          Case{1, 12, 5, 2, 7, 0}, Case{1, 12, 2, -14, 12, -2}}) {
        StepSpinBox box(c.minimum, c.maximum, c.start);
        int carry = 0;
        box.setStepHook(wrapWithCarry([&](int direction) { carry += direction; }));
        box.stepBy(c.steps);
        EXPECT_EQ(box.value(), c.value) << c.start << " + " << c.steps;
        EXPECT_EQ(carry, c.carry) << c.start << " + " << c.steps;
    }

    // The up arrow key goes through the hook too; a hook that declines leaves the ordinary step.
    StepSpinBox year(1, 3000, 2024);
    // This hook counts its calls and returns false, so the ordinary single step still applies: one
    // Up key press gives one call and 2024 becomes 2025.
    int calls = 0;
    year.setStepHook([&](StepSpinBox&, int) {
        ++calls;
        return false;
    });
    year.show();
    QTest::keyClick(&year, Qt::Key_Up);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(year.value(), 2025);
}

TEST(Edits, RightAligned) {
    // The right alignment is expected straight from construction, with no setter called.
    RightAlignedEdit edit;
    EXPECT_TRUE(edit.alignment().testFlag(Qt::AlignRight));
}

// setItemHeight fixes each row at 11 pixels. setHorizontalExtent gives a horizontal scroll range
// of at least 1200 minus the viewport width. itemIndex is -1 when nothing is selected.
// setItemIndex(9) with five items clears the selection instead of keeping index 4.
TEST(ListBox, ItemHeightExtentAndIndex) {
    ListBox list;
    list.resize(200, 150);
    list.setItemHeight(11);
    list.setHorizontalExtent(1200);
    for (int i = 0; i < 5; ++i)
        list.addItem(QStringLiteral("item %1").arg(i));
    list.show();
    list.setFocus();  // focus makes a current row but selects nothing
    // Lets the layout queued by show and setFocus run, so the row rectangle and the scroll bar
    // reflect the sizes set above.
    QApplication::processEvents();
    EXPECT_EQ(list.visualItemRect(list.item(3)).height(), 11);
    EXPECT_GE(list.horizontalScrollBar()->maximum(), 1200 - list.viewport()->width());
    EXPECT_EQ(list.itemIndex(), -1);
    list.setItemIndex(4);
    EXPECT_EQ(list.itemIndex(), 4);
    list.setItemIndex(9);
    EXPECT_EQ(list.itemIndex(), -1);
}

// The Memo is read-only by default, counts lines by text block, and returns an empty string for a
// line past the end. lineAt maps a viewport point to a line, and a left click moves the caret to
// that line. lineClicked fires on every click, even when the caret is already on that line.
TEST(Memo, CaretLineFollowsTheMouse) {
    Memo memo;
    memo.resize(300, 300);
    memo.setPlainText(QStringLiteral("first\nsecond\nthird\nfourth"));
    memo.show();
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_EQ(memo.lineCount(), 4);
    EXPECT_EQ(memo.lineText(2), QStringLiteral("third"));
    EXPECT_EQ(memo.lineText(7), QString());

    QSignalSpy clicked(&memo, &Memo::lineClicked);
    // Takes the centre of the cursor rectangle at the start of block 2 ("third"). That point is in
    // viewport coordinates, which is where the clicks are sent.
    const QPoint third = memo.cursorRect(QTextCursor(memo.document()->findBlockByNumber(2))).center();
    EXPECT_EQ(memo.lineAt(third), 2);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(memo.caretLine(), 2);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, third);
    ASSERT_EQ(clicked.count(), 2);  // also the second click on the same line
    // at(1) is the second emission; its first argument is the clicked line number.
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 2);
}

// The group starts with all-up off (false), so clicking the down button again leaves it down.
// changed counts only real changes of the down button: two in the first part. After
// setAllowAllUp(true), clicking the down button releases it (third change), and setDown(repeat) is
// the fourth.
TEST(SpeedButtons, ExclusiveWithAndWithoutAllUp) {
    QWidget window;
    auto* repeat = new QToolButton(&window);
    auto* away = new QToolButton(&window);
    window.show();
    SpeedButtonGroup group(&window, false);
    group.addButton(repeat);
    group.addButton(away);
    int changes = 0;
    QObject::connect(&group, &SpeedButtonGroup::changed, [&] { ++changes; });

    QTest::mouseClick(repeat, Qt::LeftButton);
    EXPECT_EQ(group.down(), repeat);
    QTest::mouseClick(away, Qt::LeftButton);
    EXPECT_EQ(group.down(), away);
    EXPECT_FALSE(repeat->isChecked());
    QTest::mouseClick(away, Qt::LeftButton);  // stays down
    EXPECT_EQ(group.down(), away);
    EXPECT_EQ(changes, 2);

    group.setAllowAllUp(true);
    QTest::mouseClick(away, Qt::LeftButton);
    EXPECT_EQ(group.down(), nullptr);
    group.setDown(repeat);
    EXPECT_TRUE(repeat->isChecked());
    EXPECT_EQ(changes, 4);
}

// max and position are kept as given while the Qt range and value are adjusted. max 0 still gives
// a range whose minimum differs from its maximum. Position 300 over max 200 shows 200, yet
// position() still reports 300.
TEST(ProgressBar, MaximumZeroIsNeverBusy) {
    ProgressBar bar;
    bar.setMax(0);
    bar.setPosition(0);
    EXPECT_NE(bar.minimum(), bar.maximum());  // 0..0 would be Qt's busy animation
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.max(), 0);
    bar.setMax(200);
    bar.setPosition(50);
    EXPECT_EQ(bar.maximum(), 200);
    EXPECT_EQ(bar.value(), 50);
    bar.setPosition(300);
    EXPECT_EQ(bar.value(), 200);
    EXPECT_EQ(bar.position(), 300);
}

// clicked is emitted only when press and release both fall inside. A press at (5,5) and a release
// at (50,50) on a 20 x 20 button add nothing.
TEST(ImageButton, ClickOnReleaseInside) {
    ImageButton image;
    image.resize(20, 20);
    image.show();
    QSignalSpy clicked(&image, &ImageButton::clicked);
    QTest::mouseClick(&image, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    sendMouse(&image, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(&image, QEvent::MouseButtonRelease, QPoint(50, 50));  // released outside
    EXPECT_EQ(clicked.count(), 1);
}

// setCaption resizes the label to its text. Without word wrap, a longer two-line caption grows
// both width and height. With word wrap, the width stays at the 60 set by resize, and the height
// grows past two text lines.
TEST(AutoSizeLabel, SizesToItsText) {
    AutoSizeLabel label;
    label.setCaption(QStringLiteral("short"));
    const QSize small = label.size();
    label.setCaption(QStringLiteral("a much longer line\nand a second one"));
    EXPECT_GT(label.width(), small.width());
    EXPECT_GT(label.height(), small.height());

    label.setWordWrap(true);
    label.resize(60, 10);
    label.setCaption(QStringLiteral("words that need several lines at this width"));
    EXPECT_EQ(label.width(), 60);
    EXPECT_GT(label.height(), 2 * label.fontMetrics().height());
}

// cell maps an item index to a (row, column) pair, filling each column top to bottom. The cases
// agree with rows being count divided by columns, rounded up. For 5 items in 2 columns there are 3
// rows, so index 2 is at (2,0) and index 4 at (1,1). For 4 in 2, index 2 starts column 1.
TEST(RadioGroup, TwoColumnsFilledColumnByColumn) {
    struct Case {
        int index, count, columns, row, column;
    };
    for (const Case& c : {Case{0, 4, 2, 0, 0}, Case{1, 4, 2, 1, 0}, Case{2, 4, 2, 0, 1}, Case{4, 5, 2, 1, 1},
                          Case{2, 5, 2, 2, 0}, Case{2, 3, 1, 2, 0}}) {
        EXPECT_EQ(RadioGroup::cell(c.index, c.count, c.columns), std::make_pair(c.row, c.column))
            << c.index << " of " << c.count;
    }
    RadioGroup group;
    group.setColumns(2);
    group.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // A new group has nothing checked. setItemIndex(2) emits itemIndexChanged once with 2, and -1
    // unchecks every button. button() returns null past the third item.
    EXPECT_EQ(group.itemIndex(), -1);
    QSignalSpy changed(&group, &RadioGroup::itemIndexChanged);
    group.setItemIndex(2);
    EXPECT_EQ(group.itemIndex(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    group.setItemIndex(-1);
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(group.button(3), nullptr);
}

// The six events are press, release, double-click, release, press, release. clicked comes on the
// first release. The double-click pair gives doubleClicked instead of a second clicked. The last
// pair is an ordinary click again, so the order is c, d, c.
TEST(ClickSequence, ClickOnFirstReleaseDoubleClickAfter) {
    QWidget picture;
    picture.resize(50, 50);
    picture.show();
    ClickSequence sequence(&picture);
    std::vector<char> order;
    QObject::connect(&sequence, &ClickSequence::clicked, [&] { order.push_back('c'); });
    QObject::connect(&sequence, &ClickSequence::doubleClicked, [&] { order.push_back('d'); });
    for (const QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
          QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        sendMouse(&picture, type);
    EXPECT_EQ(order, (std::vector<char>{'c', 'd', 'c'}));
}

TEST(HoverTracker, EnterAndLeave) {
    QWidget target;
    HoverTracker tracker(&target);
    QSignalSpy entered(&tracker, &HoverTracker::entered);
    QSignalSpy left(&tracker, &HoverTracker::left);
    // All three positions of the enter event are the same point; the test checks only inside() and
    // the enter and leave signals.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&target, &enter);
    QApplication::sendEvent(&target, &enter);  // no second enter without a leave
    EXPECT_TRUE(tracker.inside());
    QApplication::sendEvent(&target, &leave);
    EXPECT_FALSE(tracker.inside());
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);
}

}  // namespace
}  // namespace sorvane::platform

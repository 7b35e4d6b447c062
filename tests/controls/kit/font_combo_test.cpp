/*
 * Drives a font combo box, shown in an active window, through its lazy fill, its block of recent
 * fonts and its hint popup. The fixture creates the combo, gives it focus and collects the
 * installed non-private families, requiring at least two. Choose picks a family the way a user
 * would: it drops the list down, selects the family's node in the full list and presses Enter. The
 * recent block occupies the first root nodes, ahead of the full list, and fcIsRecentNode tells its
 * nodes apart. Tests therefore index roots past the block to reach list entries.
 */
#include "controls/kit/fc_font_combo.h"
#include "controls/kit/fc_font_popup_node.h"

#include <QApplication>
#include <QFontDatabase>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

// Collects the texts of the first count root nodes, stopping early when the tree has fewer roots.
QStringList Texts(TfcTreeNodes& items, int count)
{
    QStringList texts;
    for (int i = 0; i < count && i < items.RootCount(); ++i)
        texts << items.Root(i)->Text();
    return texts;
}

class FontComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(300, 200);
        combo = new TfcFontCombo(&form);
        combo->setGeometry(10, 10, 180, 24);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        combo->setFocus();
        families = QFontDatabase::families();
        // OnAddFont calls are counted against this list's size in DefaultsAndTheLazyFill, so
        // private families must be removed here too.
        families.erase(std::remove_if(families.begin(), families.end(), QFontDatabase::isPrivateFamily), families.end());
        // The recent-block tests choose families[0] and families[1], so at least two families are
        // needed.
        ASSERT_GE(families.size(), 2);
    }
    // Drops down and chooses the family through the search and Enter.
    void Choose(const QString& family)
    {
        combo->DropDown();
        // Once a family has been chosen, FindNode can return its copy in the recent block.
        // Stepping past recent nodes reaches its entry in the full list.
        TfcTreeNode* node = combo->Items().FindNode(family, false);
        while (fcIsRecentNode(node))
            node = node->GetNext();
        combo->TreeView()->SetSelected(node);
        QTest::keyClick(combo, Qt::Key_Return);
    }

    QWidget form;
    TfcFontCombo* combo = nullptr;
    QStringList families;
};

// The combo holds no items until the first DropDown. That call asks OnAddFont once per family, and
// rejecting families[0] leaves one item fewer and no node for that family. A smoothly scalable
// family gets image 0 and any other family gets -1.
TEST_F(FontComboTest, DefaultsAndTheLazyFill)
{
    EXPECT_EQ(combo->Style(), TfcComboStyle::csDropDownList);
    EXPECT_EQ(combo->MaxMRU(), 6);
    EXPECT_TRUE(combo->Sorted());
    EXPECT_EQ(combo->TreeOptions(), TfcTreeViewOptions(tvoHideSelection | tvoRowSelect | tvoShowButtons | tvoToolTips));
    EXPECT_EQ(combo->Items().Count(), 0);
    int asked = 0;
    QObject::connect(combo, &TfcCustomFontCombo::OnAddFont,
                     [&](auto*, const QString& name, TfcComboFontType type, const TfcFontInfo& info, bool& accept) {
                         ++asked;
                         EXPECT_EQ(info.Family, name);
                         EXPECT_NE(type, TfcComboFontType::ftPrinter);
                         // Only the first family is rejected, so exactly one node is missing
                         // afterwards.
                         accept = name != families[0];
                     });
    combo->DropDown();
    EXPECT_EQ(asked, families.size());
    EXPECT_EQ(combo->Items().Count(), families.size() - 1);
    EXPECT_EQ(combo->Items().FindNode(families[0], false), nullptr);
    TfcTreeNode* node = combo->Items().GetFirstNode();
    EXPECT_EQ(node->ImageIndex(), QFontDatabase::isSmoothlyScalable(node->Text()) ? 0 : -1);
    combo->CloseUp(false);
}

// Each choice puts its family at the top of the recent block, and the selection then sits on that
// recent copy. With two recent entries, Root(2) is the first node of the full list.
TEST_F(FontComboTest, ChosenFontsMoveToTheTopOfTheRecentBlock)
{
    Choose(families[0]);
    Choose(families[1]);
    EXPECT_EQ(combo->RecentFonts(), (QStringList{families[1], families[0]}));
    EXPECT_EQ(Texts(combo->Items(), 2), (QStringList{families[1], families[0]}));
    EXPECT_EQ(combo->text(), families[1]);
    EXPECT_TRUE(fcIsRecentNode(combo->TreeView()->Selected()));
    const int count = combo->Items().Count();
    // Choosing a family already in the block moves it to the top instead of adding a duplicate, so
    // the item count is unchanged.
    Choose(families[0]);
    EXPECT_EQ(combo->RecentFonts(), (QStringList{families[0], families[1]}));
    EXPECT_EQ(combo->Items().Count(), count);
    EXPECT_EQ(combo->Items().Root(2)->Text(), families.first()); // the full list follows
    EXPECT_FALSE(fcIsRecentNode(combo->Items().Root(2)));
}

// With MaxMRU 0, a choice records nothing and no recent block is shown.
TEST_F(FontComboTest, MaxMRUZeroMinusOneAndSix)
{
    combo->SetMaxMRU(0);
    Choose(families[0]);
    EXPECT_TRUE(combo->RecentFonts().isEmpty());
    EXPECT_FALSE(fcIsRecentNode(combo->Items().GetFirstNode()));

    // Under -1, a list of eight set directly is kept whole, yet a later choice is not added to it.
    combo->SetMaxMRU(-1);
    const QStringList eight{"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
    combo->SetRecentFonts(eight);
    EXPECT_EQ(Texts(combo->Items(), 8), eight);
    Choose(families[1]); // adds nothing
    EXPECT_EQ(combo->RecentFonts(), eight);

    // Lowering the limit to 6 trims both the list and the block to the first six entries, so
    // Root(6) is back in the full list.
    combo->SetMaxMRU(6);
    EXPECT_EQ(combo->RecentFonts(), eight.mid(0, 6));
    EXPECT_EQ(Texts(combo->Items(), 7).mid(0, 6), eight.mid(0, 6));
    EXPECT_FALSE(fcIsRecentNode(combo->Items().Root(6)));
}

// A recent name that is not installed is still listed, but with image -1. An installed recent
// family gets the same glyph rule as in the full list.
TEST_F(FontComboTest, UninstalledRecentNamesShowWithoutGlyphAndSearchSkipsTheBlock)
{
    combo->SetRecentFonts({"No Such Font Family", families[0]});
    combo->DropDown();
    TfcTreeNode* missing = combo->Items().GetFirstNode();
    EXPECT_EQ(missing->Text(), "No Such Font Family");
    EXPECT_EQ(missing->ImageIndex(), -1);
    EXPECT_EQ(combo->Items().Root(1)->ImageIndex(), QFontDatabase::isSmoothlyScalable(families[0]) ? 0 : -1);
    combo->CloseUp(false);

    // The search starts after the recent block and wraps back to it.
    combo->TreeView()->SetSelected(combo->Items().Root(1));
    // The search starts from a recent node, yet the match it selects lies in the full list, not in
    // the block.
    QTest::keyClicks(combo, families[0].left(3));
    TfcTreeNode* found = combo->TreeView()->Selected();
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(fcIsRecentNode(found));
    EXPECT_TRUE(found->Text().startsWith(families[0].left(3), Qt::CaseInsensitive));
    combo->selectAll();
    // The uninstalled name exists only in the recent block, so typing its start must not make it
    // the combo's text.
    QTest::keyClicks(combo, "No Such");
    EXPECT_NE(combo->text(), "No Such Font Family");
}

// With immediate hints, selecting a node shows the hint popup at once. OnGenerateFontHint receives
// that node's family and may rewrite the text, and the shared tooltip font is set to the family at
// 12 points.
TEST_F(FontComboTest, TheHintShowsTheFontAtTwelvePoints)
{
    combo->SetImmediateHints(true);
    combo->SetRecentFonts({families[0]});
    combo->DropDown();
    QString generated;
    QObject::connect(combo, &TfcCustomFontCombo::OnGenerateFontHint,
                     [&](auto*, const QString& name, QString& hint, QFont&) { generated = name; hint = "<" + name + ">"; });
    // With one recent entry, Root(2) is a node of the full list, past the block.
    combo->TreeView()->SetSelected(combo->Items().Root(2));
    ASSERT_NE(combo->FontHint(), nullptr);
    EXPECT_TRUE(combo->FontHint()->isVisible());
    EXPECT_EQ(generated, combo->Items().Root(2)->Text());
    EXPECT_EQ(combo->FontHint()->HintText(), "<" + generated + ">");
    EXPECT_EQ(TfcToolTip::SharedFont().pointSize(), 12);
    EXPECT_EQ(TfcToolTip::SharedFont().family(), generated);

    // Separator lines: under the last recent item and over the first of the list.
    const QImage shot = combo->TreeView()->viewport()->grab().toImage();
    const QRect recent = combo->TreeView()->DisplayRect(combo->Items().Root(0), false);
    // Sampled three pixels in from the right edge of Root(0)'s row. The pixel near the bottom of
    // the row differs from the one near its top, and the pixel just below the row has the same
    // colour. Two rows further down the colour differs again, so the separator straddles the
    // boundary between the block and the list.
    const QColor line = shot.pixelColor(recent.width() - 3, recent.bottom() - 1);
    EXPECT_NE(line, shot.pixelColor(recent.width() - 3, recent.top() + 1));
    EXPECT_EQ(shot.pixelColor(recent.width() - 3, recent.bottom() + 1), line);
    EXPECT_NE(shot.pixelColor(recent.width() - 3, recent.bottom() + 3), line);

    // Closing the list must also hide the hint.
    combo->CloseUp(false);
    EXPECT_FALSE(combo->FontHint()->isVisible());
}

} // namespace
} // namespace lumeno

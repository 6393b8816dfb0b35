// The texture page of brushes that are not unified: the texture list, the writes into
// the first stroke and the effect bar's drag.
#include "tests/app/dialogs/brush/page_fixture.h"

#include "app/dialogs/brush/page_texture.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>

namespace {

using namespace brush_pages_test;
using zelk::CBrushInfo;

// Drives one WidgetBrushEditTexture against the host's brush. The page writes into that brush, and
// the host's counters tell which actions were applied.
class TexturePage : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        QImage paper(4, 4, QImage::Format_ARGB32);
        paper.fill(0xFF202020u);
        // The pictures have to exist before the page is constructed, since the list is checked
        // without any later reload. They are written out of order so that the sorting can be seen.
        for (const char* name : {"b.png", "a.png"}) ASSERT_TRUE(paper.save(textureFolder + name, "PNG"));
        // A file that is no picture, which must stay out of the list.
        QFile other(textureFolder + "c.txt");
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        page = std::make_unique<WidgetBrushEditTexture>(nullptr);
        // A caption refresh makes the page write its effect into the brush. The test on
        // EditedBrush keeps this from happening while no brush is loaded.
        host.onCaption = [this] {
            if (host.EditedBrush()) page->storeEffect(host.brush);
        };
    }
    // Gives the host a pen whose first stroke has the given texture and effect, with operation and
    // random offset set, and then fills the page from the host's copy.
    void LoadPen(const std::wstring& texture, double effect)
    {
        CBrushInfo b;
        b.SetType(zelk::BrushPen);
        b.Stroke0().m_textureFile = texture;
        b.Stroke0().SetTextureEffect(effect);
        b.Stroke0().SetTextureOp(zelk::CBrushUnifiedStroke::TextureMul);
        b.Stroke0().SetTextureRandomOfs(true);
        Load(b);
        page->getTexture(host.brush);
    }
    // The page has no parent widget, so this pointer owns it.
    std::unique_ptr<WidgetBrushEditTexture> page;
};

TEST_F(TexturePage, ListsTexturesByBareNameAndLoadsTheBrushsEntry)
{
    EXPECT_EQ(page->m_textureFiles, std::vector<QString>({"", "a.png", "b.png"}));
    ASSERT_EQ(page->m_comboTexture->count(), 3);
    EXPECT_EQ(page->m_comboTexture->itemText(0), QString("---"));
    EXPECT_EQ(page->m_comboTexture->itemText(2), QString("b.png"));
    // 0.29 has no exact binary form, and 0.29 * 100 comes out just under 29. Cutting off instead
    // of rounding would show 28 %.
    LoadPen(L"b.png", 0.29);
    EXPECT_EQ(page->m_comboTexture->currentIndex(), 2);
    EXPECT_TRUE(page->m_comboTexture->isEnabled());
    EXPECT_EQ(page->m_comboOp->currentIndex(), 0);
    EXPECT_TRUE(page->m_comboOp->isEnabled());
    EXPECT_TRUE(page->m_effectBar->m_bar.Enabled());
    EXPECT_TRUE(page->m_checkRandom->isChecked());
    EXPECT_NEAR(page->m_effectBar->m_bar.GetValue(), 29.0, 1e-9);
    EXPECT_EQ(host.applies, 0);
    // A caption refresh without a drag keeps the loaded effect exactly.
    host.onUpdateCaption();
    // Compared exactly: had the bar's value been rounded and written back, a tiny difference could
    // remain.
    EXPECT_EQ(host.brush.Stroke0().TextureEffect(), 0.29);
    EXPECT_EQ(page->m_effectLabel->text(), QString("29 %"));
}

TEST_F(TexturePage, NoTextureClearsTheFileAndGreysTheControls)
{
    LoadPen(L"a.png", 0.5);
    ChooseItem(page->m_comboTexture, 0);
    EXPECT_EQ(host.brush.Stroke0().m_textureFile, L"");
    EXPECT_FALSE(page->m_comboOp->isEnabled());
    EXPECT_FALSE(page->m_effectBar->m_bar.Enabled());
    // Only the inner bar is greyed; the widget around it stays enabled.
    EXPECT_TRUE(page->m_effectBar->isEnabled());
    EXPECT_EQ(host.applies, 1);
    EXPECT_EQ(textureLoads, 1);

    ChooseItem(page->m_comboTexture, 2);
    EXPECT_EQ(host.brush.Stroke0().m_textureFile, L"b.png");
    EXPECT_TRUE(page->m_comboOp->isEnabled());
    EXPECT_TRUE(page->m_effectBar->m_bar.Enabled());

    // An index outside the list changes nothing.
    page->onComboTexture(3);
    page->onComboTexture(-1);
    EXPECT_EQ(host.brush.Stroke0().m_textureFile, L"b.png");
    // The two applies are the two choices from the list. With three entries the valid indexes are
    // 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(host.applies, 2);
}

TEST_F(TexturePage, OperationAndRandomOffsetGoIntoTheFirstStroke)
{
    LoadPen(L"a.png", 0.5);
    ChooseItem(page->m_comboOp, 2);
    EXPECT_EQ(host.brush.Stroke0().TextureOp(), zelk::CBrushUnifiedStroke::TextureMul2);
    // LoadPen has switched the random offset on, so a click switches it off.
    Click(page->m_checkRandom);
    EXPECT_FALSE(host.brush.Stroke0().TextureRandomOfs());
    // One apply for each of the two changes.
    EXPECT_EQ(host.applies, 2);
    EXPECT_GE(host.repaints, 2);
    EXPECT_EQ(page->m_comboOp->itemText(2), page->m_comboOp->itemText(0) + "2");
}

TEST_F(TexturePage, DraggingTheEffectUpdatesTheBrushAndOnlyTheReleaseApplies)
{
    LoadPen(L"a.png", 0.5);
    page->show();
    page->m_effectBar->resize(101, 20);
    // The inner bar gets the same area as its widget, so the mouse positions computed from its
    // rectangle are also widget positions.
    page->m_effectBar->m_bar.InitPos(0, 0, 101, 20);
    const zelk::NRECT r = page->m_effectBar->m_bar.Rect();
    const int y = r.y + r.height / 2;
    QTest::mousePress(page->m_effectBar, Qt::LeftButton, Qt::NoModifier, QPoint(r.x + r.width / 4, y));
    const double pressed = host.brush.Stroke0().TextureEffect();
    // The press at a quarter of the width already sets a value, before the mouse has moved.
    EXPECT_NE(pressed, 0.5);
    // The bar counts in percent and the brush stores a fraction, hence the factor of 100.
    EXPECT_NEAR(pressed * 100.0, page->m_effectBar->m_bar.GetValue(), 1e-9);
    // A move event names no changed button, but the left one must be among those held down for the
    // move to count as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(r.x + r.width * 3 / 4, y), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(page->m_effectBar, &move);
    const double moved = host.brush.Stroke0().TextureEffect();
    EXPECT_GT(moved, pressed);
    EXPECT_EQ(page->m_effectLabel->text(), QString("%1 %").arg(std::lround(moved * 100.0)));
    // Press and move have written to the brush twice by now, yet the apply waits for the release.
    EXPECT_EQ(host.applies, 0);
    QTest::mouseRelease(page->m_effectBar, Qt::LeftButton, Qt::NoModifier, QPoint(r.x + r.width * 3 / 4, y));
    EXPECT_EQ(host.applies, 1);
}

// No brush has been loaded, so the handlers may neither apply nor load a texture, although the
// page's widgets react as usual.
TEST_F(TexturePage, WithoutABrushNothingIsWritten)
{
    ChooseItem(page->m_comboTexture, 1);
    ChooseItem(page->m_comboOp, 1);
    page->onCheckRandom(true);
    EXPECT_EQ(host.applies, 0);
    EXPECT_EQ(textureLoads, 0);
}

} // namespace

// Icons and icon-bearing actions: the double-size picture from a magnification of 2 on,
// the registry of actions (one entry per action, gone with the action), and per-style
// variants chosen again when the style changes.
#include "app/shell/man.h"

#include "zelk/core/vazav.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The side of the largest picture an icon holds: its source file's size, since icons
// never enlarge their pictures.
int IconSide(const QIcon& icon)
{
    // The request is larger than the largest picture used here, 48, so no picture is scaled down.
    // An empty icon gives a null pixmap, for which this returns 0.
    const QPixmap pixmap = icon.pixmap(QSize(256, 256));
    EXPECT_EQ(pixmap.width(), pixmap.height());
    return pixmap.width();
}

// The magnification is a static setting shared by the program, so it is saved before each test and
// put back afterwards.
class IconMagnification : public ::testing::Test {
protected:
    void SetUp() override { m_saved = zelk::CVazav::UIMag(); }
    void TearDown() override { zelk::CVazav::SetUIMag(m_saved); }

private:
    double m_saved = 1.0;
};

TEST_F(IconMagnification, DoubleSizeFromExactlyTwo)
{
    struct Case {
        double mag;
        int side;
    };
    // 1.99 sits just below the limit and still gets the plain picture of 24. At 3.0 the choice
    // remains the double-size picture of 48, since the steps above two add no larger one.
    for (const Case c : {Case{2.0, 48}, Case{1.99, 24}, Case{1.0, 24}, Case{3.0, 48}}) {
        SCOPED_TRACE(c.mag);
        zelk::CVazav::SetUIMag(c.mag);
        EXPECT_EQ(IconSide(UIIcon(":/images/tool_brush")), c.side);

        // A new parent in each round deletes that round's actions at the end of the loop body.
        QObject parent;
        QAction* doubled = CreateAction(":/images/tool_brush", "Brush", &parent, true);
        EXPECT_EQ(doubled->parent(), &parent);
        EXPECT_EQ(doubled->text(), "Brush");
        // The name is passed without an ending; the registry reports the file chosen, with "_x2"
        // and ".png" added as needed.
        EXPECT_EQ(IconManager()->path(doubled),
                  c.side == 48 ? ":/images/tool_brush_x2.png" : ":/images/tool_brush.png");
        EXPECT_EQ(IconSide(doubled->icon()), c.side);

        // With false as the last argument the plain picture is used at any of these
        // magnifications, including 2.0 and 3.0.
        QAction* plain = CreateAction(":/images/tool_brush", "Brush", &parent, false);
        EXPECT_EQ(IconManager()->path(plain), ":/images/tool_brush.png");
        EXPECT_EQ(IconSide(plain->icon()), 24);
    }
}

TEST_F(IconMagnification, MissingPictureGivesAnEmptyIcon)
{
    zelk::CVazav::SetUIMag(1.0);
    EXPECT_TRUE(UIIcon(":/images/no_such_picture").pixmap(QSize(32, 32)).isNull());
    QObject parent;
    // A missing picture still yields a usable action, so the icon can be asked for without a null
    // check.
    EXPECT_TRUE(CreateAction(":/images/no_such_picture", "x", &parent, true)->icon().pixmap(32, 32).isNull());
}

// Every picture the program asks for, in both sizes where it has a double-size one.
class IconArtwork : public ::testing::TestWithParam<const char*> {};

TEST_P(IconArtwork, PlainAndDoubleSizePicturesLoad)
{
    // The ":/images/" names refer to resources built into the program, so this call comes before
    // the first load.
    InitShellResources();
    const QString name = QString(":/images/") + GetParam();
    const QImage plain(name + ".png");
    const QImage doubled(name + "_x2.png");
    ASSERT_FALSE(plain.isNull()) << name.toStdString();
    ASSERT_FALSE(doubled.isNull()) << name.toStdString();
    EXPECT_EQ(plain.size(), QSize(24, 24));
    EXPECT_EQ(doubled.size(), QSize(48, 48));
    EXPECT_TRUE(plain.hasAlphaChannel());
    // A pictogram: something drawn, and a transparent corner.
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 0);
    // Only pixels more than half opaque count, so a faint haze does not pass for a drawing. More
    // than 10 of the 576 pixels are required.
    int drawn = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) drawn += qAlpha(plain.pixel(x, y)) > 128;
    EXPECT_GT(drawn, 10);
}

INSTANTIATE_TEST_SUITE_P(Pictures, IconArtwork,
                         ::testing::Values("tool_brush", "tool_eraser", "tool_dot", "tool_liquify",
                                           "tool_move", "tool_bucket", "tool_gradient", "tool_fill",
                                           "tool_fill_lasso", "tool_select", "tool_lasso", "tool_magicwand",
                                           "tool_selectpen", "tool_selecteraser", "tool_text",
                                           "tool_operation", "tool_divide", "tool_eyedropper", "tool_hand",
                                           "tool_select_ellipse", "icon_8bit", "icon_1bit", "icon_trash"));

TEST(IconArtworkPlain, OverlayAndGearPicturesLoad)
{
    InitShellResources();
    // These overlay pictures are checked in plain size only, without a "_x2" partner.
    for (const char* name : {"curve_close", "curve_mirror", "curve_updown", "curve_rotate"}) {
        const QImage image(QString(":/images/") + name + ".png");
        EXPECT_FALSE(image.isNull()) << name;
    }
    const QImage gear(":/images/gear_12.png");
    ASSERT_FALSE(gear.isNull());
    EXPECT_EQ(gear.size(), QSize(12, 12));
}

TEST(IconRegistry, SecondRegistrationReplacesThePath)
{
    // The braces matter: with round brackets around QString() this line would declare a function,
    // not an object.
    UIIconManager manager{QString()};
    auto action = std::make_unique<QAction>("a", nullptr);
    manager.setIcon(action.get(), ":/images/tool_brush");
    // The registry is keyed by the action, so the second call overwrites the path and the count
    // stays at 1.
    manager.setIcon(action.get(), ":/images/tool_eraser");
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(manager.path(action.get()), ":/images/tool_eraser.png");
    EXPECT_FALSE(action->icon().pixmap(24, 24).isNull());

    // Destroying the action is enough to remove its entry; the owner makes no call to the
    // registry.
    action.reset();
    EXPECT_EQ(manager.count(), 0);
}

TEST(IconRegistry, DestroyedActionLeavesOnlyItsOwnEntry)
{
    // Being declared first, the manager is destroyed last, so it is still there to receive the
    // destroyed signals of the other objects when the test ends.
    UIIconManager manager{QString()};
    auto gone = std::make_unique<QAction>("gone", nullptr);
    QAction kept("kept", nullptr);
    manager.setIcon(gone.get(), ":/images/tool_brush");
    manager.setIcon(&kept, ":/images/tool_hand");
    // A second removal for the same address, and one for an address never registered.
    QObject::connect(gone.get(), &QObject::destroyed, &manager, &UIIconManager::onActionDestroyed);
    QObject stranger;
    QObject::connect(&stranger, &QObject::destroyed, &manager, &UIIconManager::onActionDestroyed);
    // The address is kept as a lookup key only; after the reset it must not be dereferenced. An
    // unknown address gives an empty path.
    const QAction* goneAddress = gone.get();

    gone.reset();
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(manager.path(goneAddress), QString());
    EXPECT_EQ(manager.path(&kept), ":/images/tool_hand.png");

    // Re-selecting must not reach the destroyed action (the address sanitizer sees it).
    manager.updateIcons("dark");
    EXPECT_EQ(manager.count(), 1);
    EXPECT_FALSE(kept.icon().pixmap(24, 24).isNull());
}

TEST(IconRegistry, ProgramRegistryFollowsCreatedActions)
{
    // The program-wide registry may already hold actions, so the test compares against the count
    // at the start.
    const int before = IconManager()->count();
    {
        QObject parent;
        CreateAction(":/images/tool_text", "Text", &parent, false);
        CreateAction(":/images/tool_hand", "Hand", &parent, false);
        EXPECT_EQ(IconManager()->count(), before + 2);
    }
    // Leaving the block destroyed the parent, which deleted both actions and with them their two
    // entries.
    EXPECT_EQ(IconManager()->count(), before);
}

// A picture with a per-style variant in a "+dark" folder beside it, of a different size
// so the chosen file can be told.
class IconStyle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A "+name" folder beside a file is Qt's file selector layout: the variant carries the
        // same file name inside it. The sides of 10 and 20 tell which file was loaded.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("+dark"));
        ASSERT_TRUE(Picture(10).save(m_dir.filePath("tool.png")));
        ASSERT_TRUE(Picture(20).save(m_dir.filePath("+dark/tool.png")));
        m_name = m_dir.filePath("tool");
    }
    static QImage Picture(int side)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(0xFF404040u);
        return image;
    }
    QTemporaryDir m_dir;
    QString m_name;
};

TEST_F(IconStyle, UpdateIconsPicksTheStyleVariant)
{
    UIIconManager manager{QString()};
    QAction action("a", nullptr);
    manager.setIcon(&action, m_name);
    EXPECT_EQ(IconSide(action.icon()), 10);

    manager.updateIcons("dark");
    EXPECT_EQ(IconSide(action.icon()), 20);
    // The registry keeps the plain name, not the variant's path, so the next style can be chosen
    // from the same starting point.
    EXPECT_EQ(manager.path(&action), m_name + ".png");

    // There is no "+light" folder, so the choice falls back to the plain picture.
    manager.updateIcons("light");
    EXPECT_EQ(IconSide(action.icon()), 10);
    // Going to dark first gives the empty style something to undo; from "light" the icon would
    // already be the plain one.
    manager.updateIcons("dark");
    manager.updateIcons(QString());
    EXPECT_EQ(IconSide(action.icon()), 10);
}

TEST_F(IconStyle, NewRegistrationUsesTheCurrentStyle)
{
    UIIconManager manager{"dark"};
    QAction action("a", nullptr);
    manager.setIcon(&action, m_name);
    // The style given at construction applies from the first setIcon, with no updateIcons call in
    // between.
    EXPECT_EQ(IconSide(action.icon()), 20);
}

TEST_F(IconStyle, ProgramWideUpdateReachesCreatedActions)
{
    QObject parent;
    QAction* action = CreateAction(m_name, "a", &parent, false);
    EXPECT_EQ(IconSide(action->icon()), 10);
    UpdateIcons("dark");
    EXPECT_EQ(IconSide(action->icon()), 20);
    // The style belongs to the program-wide registry, so this reset also keeps later tests on
    // plain pictures.
    UpdateIcons(QString());
    EXPECT_EQ(IconSide(action->icon()), 10);
}

} // namespace

// The window manager: one object for the whole run, panels stored in their order, the
// memory warning the same in every language, the shortcut table installed from above.
#include "app/shell/man.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The cast works on types that are only declared. Fake(1) is address 0x10 and Fake(12) is 0xC0; n
// must be at least 1, as 0 would give the null pointer that stands for an unset panel.
template <class T>
T* Fake(uintptr_t n)
{
    // Distinct addresses that are only compared, never followed.
    return reinterpret_cast<T*>(n * 16);
}

TEST(ManWindowManager, OneObjectForTheWholeRun)
{
    CWindowManager* first = Man();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Man(), first);
}

TEST(ManWindowManager, PanelsAreNullUntilInit)
{
    // A local manager, because the one from Man() is shared by the process and may already have
    // been filled.
    const CWindowManager man;
    EXPECT_EQ(man.m_mainWindow, nullptr);
    EXPECT_EQ(man.m_navi, nullptr);
    EXPECT_EQ(man.m_layer, nullptr);
    EXPECT_EQ(man.m_brush, nullptr);
    EXPECT_EQ(man.m_brushControl, nullptr);
    EXPECT_EQ(man.m_brushPreview, nullptr);
    EXPECT_EQ(man.m_brushSize, nullptr);
    EXPECT_EQ(man.m_color, nullptr);
    EXPECT_EQ(man.m_colorHistory, nullptr);
    EXPECT_EQ(man.m_palette, nullptr);
    EXPECT_EQ(man.m_central, nullptr);
    EXPECT_EQ(man.m_reference, nullptr);
    EXPECT_FALSE(man.HasShortcutTable());
}

TEST(ManWindowManager, InitStoresEachPanelInItsOwnMember)
{
    // Also local, so that the invented addresses never reach the shared object, whose users would
    // follow them.
    CWindowManager man;
    // Each panel gets its own number, so a member left null or given another panel's pointer fails
    // its comparison below.
    man.Init(Fake<MainWindow>(1), Fake<WidgetNavi>(2), Fake<WidgetLayer>(3), Fake<WidgetBrush>(4),
             Fake<WidgetBrushControl>(5), Fake<WidgetBrushPreview>(6), Fake<WidgetBrushSize>(7),
             Fake<WidgetColor>(8), Fake<WidgetColorHistory>(9), Fake<WidgetPalette>(10),
             Fake<WidgetCentral>(11), Fake<WidgetReference>(12));
    EXPECT_EQ(man.m_mainWindow, Fake<MainWindow>(1));
    EXPECT_EQ(man.m_navi, Fake<WidgetNavi>(2));
    EXPECT_EQ(man.m_layer, Fake<WidgetLayer>(3));
    EXPECT_EQ(man.m_brush, Fake<WidgetBrush>(4));
    EXPECT_EQ(man.m_brushControl, Fake<WidgetBrushControl>(5));
    EXPECT_EQ(man.m_brushPreview, Fake<WidgetBrushPreview>(6));
    EXPECT_EQ(man.m_brushSize, Fake<WidgetBrushSize>(7));
    EXPECT_EQ(man.m_color, Fake<WidgetColor>(8));
    EXPECT_EQ(man.m_colorHistory, Fake<WidgetColorHistory>(9));
    EXPECT_EQ(man.m_palette, Fake<WidgetPalette>(10));
    EXPECT_EQ(man.m_central, Fake<WidgetCentral>(11));
    EXPECT_EQ(man.m_reference, Fake<WidgetReference>(12));
}

TEST(ManWindowManager, MemoryWarningIsEnglishBlankLineJapanese)
{
    // The second half is spelt as UTF-8 bytes, which keeps the expected text independent of the
    // encoding the compiler assumes for the source. The two newlines make the blank line.
    const QString expected = QString::fromUtf8(
        "Failed to allocate memory. The system is unstable.\n\n"
        "\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\xAE\xE7\xA2\xBA\xE4\xBF\x9D\xE3\x81\xAB\xE5\xA4\xB1"
        "\xE6\x95\x97\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82\xE3\x82\xB7\xE3\x82\xB9"
        "\xE3\x83\x86\xE3\x83\xA0\xE3\x81\x8C\xE4\xB8\x8D\xE5\xAE\x89\xE5\xAE\x9A\xE3\x81\xAB\xE3\x81\xAA"
        "\xE3\x81\xA3\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82");
    // This temporary has had no Init call, so the text must be there from construction on.
    EXPECT_EQ(CWindowManager().m_memoryWarning, expected);
    EXPECT_EQ(Man()->m_memoryWarning, expected);
}

TEST(ManWindowManager, ShortcutTableIsWhatTheSettingsFloorInstalled)
{
    CWindowManager man;
    // Asking before a table is installed is allowed and gives null.
    EXPECT_EQ(man.Shortcut(), nullptr);
    // The address, 0x70, has no table behind it: installing and reading may only pass the pointer
    // along, and the same one must come back.
    man.SetShortcutTable(Fake<CMistHeronShortcut>(7));
    EXPECT_TRUE(man.HasShortcutTable());
    EXPECT_EQ(man.Shortcut(), Fake<CMistHeronShortcut>(7));
}

} // namespace

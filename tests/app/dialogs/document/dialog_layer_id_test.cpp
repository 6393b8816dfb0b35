// The layer ID dialog: which pairs of IDs keep the document's layer rules, and that an
// accepted pair is one undoable step while a refused one changes nothing.
#include "app/dialogs/document/dialog_layer_id.h"

#include "_vazav/layer/layer_prop.h"
#include "tests/app/canvas/canvas_fixture.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A at the root, inside folder F the folder G, inside G the layer B:
// index 0 A, 1 B, 2 G, 3 F.
class LayerIdFixture : public canvas_test::CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        Open(32);
        zelk::CVazavEngine& e = *C().Core();
        int pos = 0;
        ASSERT_NE(e.AddLayer32(&pos, false, false), nullptr);
        ASSERT_NE(e.AddLayerFolder(&pos, false), nullptr);
        ASSERT_NE(e.AddLayerFolder(&pos, false), nullptr);
        // The opened document brings one layer of its own, and the three adds make four.
        ASSERT_EQ(e.LayerNum(), 4);
        // The tests address layers by index, so the order is checked before anything is built on
        // it.
        ASSERT_FALSE(e.LayerAt(0)->IsFolder());
        ASSERT_FALSE(e.LayerAt(1)->IsFolder());
        ASSERT_TRUE(e.LayerAt(2)->IsFolder());
        ASSERT_TRUE(e.LayerAt(3)->IsFolder());
        // Parents are cleared first, so the nesting does not depend on where the adds placed the
        // new layers.
        for (int i = 0; i < 4; ++i) e.LayerAt(i)->SetParentID(zelk::LAYER_PARENT_NONE);
        e.LayerAt(1)->SetParentID(Id(2));
        e.LayerAt(2)->SetParentID(Id(3));
        // BelongFolder looks through nested folders: B names only G as its parent, yet it also
        // belongs to F, which holds G.
        ASSERT_TRUE(e.BelongFolder(1, Id(3)));
        ASSERT_TRUE(e.BelongFolder(1, Id(2)));
        // ApplyLayerID and the dialog are given no index and work on the active layer, so B is
        // made active.
        e.SetActive(1);
        ASSERT_EQ(e.ActiveIndex(), 1);
    }

    // Read from the document on each call, so after an edit this gives the new ID. Tests that
    // compare with the old one store it first.
    int Id(int index) { return C().Engine().LayerAt(index)->ID(); }
    int Parent(int index) { return C().Engine().LayerAt(index)->ParentID(); }
    int Steps() { return C().Data()->Undo()->Count(); }
    int FreeId()
    {
        // Counts up from 500 to the first ID no layer has. The number is not reserved: a second
        // call gives the same one until a layer takes it.
        int id = 500;
        while (C().Engine().FindLayerIndexByID(id) >= 0) ++id;
        return id;
    }
};

// A parent must be -1 or a folder that already holds the layer, directly or through another
// folder. B may therefore move from G up to F, while A at the root may not name F. A folder that
// holds something cannot change its ID, because its contents name it by that ID, but G may still
// change its parent.
TEST_F(LayerIdFixture, CheckTable)
{
    const QString a = QString::number(Id(0)), b = QString::number(Id(1));
    const QString g = QString::number(Id(2)), f = QString::number(Id(3));
    const QString free = QString::number(FreeId());
    // Two rows need care: ID 0 counts as taken only if A happens to have it, and the 1LL makes the
    // sum above LAYER_ID_MAX 64 bits wide so that it cannot overflow.
    struct Case {
        int index;
        QString id, parent;
        TLayerIdFault fault;
    } cases[] = {
        // Layer B in G in F.
        {1, b, g, TLayerIdFault::None},
        {1, free, g, TLayerIdFault::None},
        {1, " " + free + " ", g, TLayerIdFault::None},
        {1, b, f, TLayerIdFault::None},
        {1, b, "-1", TLayerIdFault::None},
        {1, "0", g, a == "0" ? TLayerIdFault::IdTaken : TLayerIdFault::None},
        {1, QString::number(zelk::LAYER_ID_MAX), g, TLayerIdFault::None},
        {1, "", g, TLayerIdFault::NotNumber},
        {1, b, "", TLayerIdFault::NotNumber},
        {1, "x", g, TLayerIdFault::NotNumber},
        {1, "12abc", g, TLayerIdFault::NotNumber},
        {1, "1.5", g, TLayerIdFault::NotNumber},
        {1, "0x10", g, TLayerIdFault::NotNumber},
        {1, "99999999999", g, TLayerIdFault::NotNumber},
        {1, "-1", g, TLayerIdFault::IdOutOfRange},
        {1, QString::number(zelk::LAYER_ID_MAX + 1LL), g, TLayerIdFault::IdOutOfRange},
        {1, a, g, TLayerIdFault::IdTaken},
        {1, f, g, TLayerIdFault::IdTaken},
        {1, b, a, TLayerIdFault::ParentNotHolding},
        {1, b, b, TLayerIdFault::ParentNotHolding},
        {1, b, free, TLayerIdFault::ParentNotHolding},
        {1, b, "-2", TLayerIdFault::ParentNotHolding},
        // Layer A at the root: no folder holds it.
        {0, a, f, TLayerIdFault::ParentNotHolding},
        {0, a, "-1", TLayerIdFault::None},
        // Folder G holds B, which names it by its ID.
        {2, g, f, TLayerIdFault::None},
        {2, g, "-1", TLayerIdFault::None},
        {2, free, f, TLayerIdFault::FolderInUse},
        {2, g, g, TLayerIdFault::ParentNotHolding},
        // Folder F holds G.
        {3, free, "-1", TLayerIdFault::FolderInUse},
        {3, f, g, TLayerIdFault::ParentNotHolding},
        {7, a, "-1", TLayerIdFault::NoLayer},
    };
    for (const Case& c : cases) {
        // No accepted row expects -7, so a result that was not written would be noticed.
        int id = -7, parent = -7;
        const TLayerIdFault fault = CheckLayerID(C().Engine(), c.index, c.id, c.parent, &id, &parent);
        EXPECT_EQ(int(fault), int(c.fault)) << "layer " << c.index << " id '" << c.id.toStdString()
                                            << "' parent '" << c.parent.toStdString() << "'";
        if (fault == TLayerIdFault::None) {
            EXPECT_EQ(id, c.id.trimmed().toInt());
            EXPECT_EQ(parent, c.parent.toInt());
        } else {
            // Every refusal in the table must have a text to show the user.
            EXPECT_FALSE(LayerIdFaultText(fault).isEmpty());
        }
    }
}

TEST_F(LayerIdFixture, AppliedPairIsOneUndoableStepEvenWhenUnchanged)
{
    // The IDs are stored before the edits, since Id(1) changes with the second pair.
    const int b = Id(1), g = Id(2), f = Id(3), free = FreeId();
    const int steps = Steps();
    // B's present ID and parent are applied again: nothing differs, yet a step is recorded.
    ASSERT_EQ(ApplyLayerID(C(), QString::number(b), QString::number(g)), TLayerIdFault::None);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(ApplyLayerID(C(), QString::number(free), QString::number(f)), TLayerIdFault::None);
    EXPECT_EQ(Id(1), free);
    EXPECT_EQ(Parent(1), f);
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_TRUE(C().Engine().IsEdit());
    // One undo brings back both the ID and the parent, so the two were recorded together.
    window->onEditUndo();
    EXPECT_EQ(Id(1), b);
    EXPECT_EQ(Parent(1), g);
    window->onEditRedo();
    EXPECT_EQ(Id(1), free);
    EXPECT_EQ(Parent(1), f);
}

TEST_F(LayerIdFixture, RefusedPairChangesAndRecordsNothing)
{
    const int b = Id(1), g = Id(2), steps = Steps();
    // The three pairs fail for different reasons: an ID that is no number, an ID that A already
    // has, and a parent that is a layer and not a folder.
    for (auto [id, parent] :
         {std::pair{QString("x"), QString::number(g)}, std::pair{QString::number(Id(0)), QString::number(g)},
          std::pair{QString::number(b), QString::number(Id(0))}}) {
        EXPECT_NE(ApplyLayerID(C(), id, parent), TLayerIdFault::None) << id.toStdString();
        EXPECT_EQ(Id(1), b);
        EXPECT_EQ(Parent(1), g);
        EXPECT_EQ(Steps(), steps);
    }
}

TEST_F(LayerIdFixture, DialogShowsTheCurrentIdsAndWarnsOnARefusal)
{
    const int b = Id(1), g = Id(2), steps = Steps();
    QString shownId, shownParent, title;
    QString typed = QString::number(Id(0));
    // The same handler serves all three runs below. It holds typed by reference, so assigning
    // typed between runs changes what is entered.
    onDialog = [&](QDialog* d) {
        auto* dialog = qobject_cast<DialogLayerID*>(d);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        shownId = dialog->m_id->text();
        shownParent = dialog->m_parentId->text();
        dialog->m_id->setText(typed);
    };
    // The first answer is for the dialog, the second for the warning that follows the refused ID.
    answers = {QDialog::Accepted, QMessageBox::Ok};
    // The result is false although OK was pressed, because it tells whether the pair was applied.
    EXPECT_FALSE(DialogLayerID::ExecOnCanvas(window.get()));
    EXPECT_EQ(title, "Edit Layer ID");
    EXPECT_EQ(shownId, QString::number(b));
    EXPECT_EQ(shownParent, QString::number(g));
    // The count must stop the test when wrong, as the next line reads the second prompt.
    ASSERT_EQ(host.prompts.size(), 2);
    EXPECT_EQ(host.prompts[1], LayerIdFaultText(TLayerIdFault::IdTaken));
    EXPECT_EQ(Id(1), b);
    EXPECT_EQ(Steps(), steps);

    // A free ID that would be accepted is typed but cancelled, so only the Cancel can be what
    // keeps B unchanged.
    typed = QString::number(FreeId());
    answers = {QDialog::Rejected};
    EXPECT_FALSE(DialogLayerID::ExecOnCanvas(window.get()));
    EXPECT_EQ(Id(1), b);
    EXPECT_EQ(Steps(), steps);

    // The same ID is still free after the Cancel, and this time OK applies it as one step.
    answers = {QDialog::Accepted};
    EXPECT_TRUE(DialogLayerID::ExecOnCanvas(window.get()));
    EXPECT_EQ(Id(1), typed.toInt());
    EXPECT_EQ(Steps(), steps + 1);
}

} // namespace

// Builders for the vector-layer XML tests: a vector layer on a small document, objects
// of every kind, the attributes of an element as one text, and parsing of snippets.
#pragma once

#include "_vazav/document/document_core.h"
#include "_vazav/layer/layer.h"
#include "_vazav/qvp/file_qvo_vector.h"
#include "_vazav/qvp/qvo_open_budget.h"
#include "tests/zelk/core/qt_test_app.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zelk::test {

// The attributes of e in their stored order: name=value;name=value
inline std::string AttributeList(const TiXmlElement* e)
{
    std::string out;
    for (const TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next()) {
        if (!out.empty()) out += ';';
        out += std::string(a->Name()) + "=" + a->Value();
    }
    return out;
}

// A vector layer of a 300 x 400 document at 350 dpi.
struct NVectorDoc {
    CVazavCore core{nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<CVazavLayer> layer = Make();

    std::unique_ptr<CVazavLayer> Make()
    {
        QtTestApplication();
        core.Resize(300, 400);
        core.SetDpi(350);
        auto l = std::make_unique<CVazavLayer>();
        EXPECT_TRUE(l->Initialize(LayerVector, 300, 400, &core));
        return l;
    }

    CVazavLayerVector::TObjectList& List() { return layer->Vector().List(); }
    int Count() { return List().count(); }
    CVazavVector* At(int i) { return List()[i]; }

    CVazavVector* Add()
    {
        CVazavVector* v = List().add(static_cast<int*>(nullptr));
        EXPECT_NE(v, nullptr);
        if (v) v->SetCore(&core);
        return v;
    }

    // The "S" elements of an XML text read into this layer; false when the text
    // does not parse.
    bool Read(const std::string& container, CPackerDecode* decoder = nullptr,
              const std::string& prefix = std::string())
    {
        TiXmlDocument doc;
        doc.Parse(container.c_str());
        if (doc.Error() || !doc.RootElement()) return false;
        return CVazavFileQVOVector::Open(layer.get(), doc.RootElement(), decoder, prefix, nullptr,
                                         nullptr);
    }

    // One "S" element with the attributes text read into a fresh object; null when
    // nothing was read.
    CVazavVector* ReadOne(const std::string& attributes)
    {
        const int before = Count();
        if (!Read("<Layer><S " + attributes + "/></Layer>") || Count() != before + 1) return nullptr;
        return At(Count() - 1);
    }
};

// A budget of the base allowance, all but room of it spent already.
inline CQvoOpenBudget Leaving(uint64_t room)
{
    CQvoOpenBudget budget;
    budget.Init(0, 0, 0, 0);
    EXPECT_TRUE(budget.Charge(budget.Limit() - room));
    return budget;
}

// The objects (XML of "S" elements) read into d's layer under budget.
inline bool ReadWith(NVectorDoc& d, const std::string& objects, CQvoOpenBudget& budget)
{
    TiXmlDocument doc;
    doc.Parse(("<Layer>" + objects + "</Layer>").c_str());
    EXPECT_FALSE(doc.Error());
    return CVazavFileQVOVector::Open(d.layer.get(), doc.RootElement(), nullptr, "", nullptr, nullptr,
                                     &budget);
}

} // namespace zelk::test

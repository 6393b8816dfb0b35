// Builders for package tests: files in a private temporary folder, packages made by
// hand from an XML text and named chunks, and documents saved and reopened.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/qvp/file_qvo.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "zelk/core/file.h"
#include "zelk/core/pac.h"
#include "tests/zelk/core/file_test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelk::test {

inline void PutLE32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// Header, XML and the chunks as stored records, laid out by hand.
inline Bytes PackageBytes(const std::string& xml, const std::vector<std::pair<std::string, Bytes>>& chunks)
{
    Bytes bin;
    for (const auto& c : chunks) {
        Bytes h(kPackerHeaderSize, 0);
        std::memcpy(h.data(), "PAC ", 4);
        PutLE32(h, 4, uint32_t(c.second.size() + kPackerHeaderSize));
        PutLE32(h, 12, uint32_t(c.second.size()));
        PutLE32(h, 16, uint32_t(c.second.size()));
        std::memcpy(h.data() + 68, c.first.data(), c.first.size());
        bin.insert(bin.end(), h.begin(), h.end());
        bin.insert(bin.end(), c.second.begin(), c.second.end());
    }
    // Sized once: growing the 20-byte header by insert trips a false bounds warning.
    Bytes out;
    out.reserve(20 + xml.size() + bin.size());
    out.resize(20, 0);
    std::memcpy(out.data(), "qvopack", 8);
    PutLE32(out, 12, uint32_t(xml.size()));
    PutLE32(out, 16, uint32_t(bin.size()));
    out.insert(out.end(), xml.begin(), xml.end());
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

// An engine with no application records, the way documents are opened in tests.
struct NEngine {
    std::unique_ptr<CVazavEngine> e = std::make_unique<CVazavEngine>(nullptr, nullptr, nullptr, nullptr);
    NEngine() { e->Initialize(64, 48); }
    CVazavEngine* operator->() { return e.get(); }
    CVazavEngine& operator*() { return *e; }
};

// The document's XML part and a package holding it, written without pixel chunks so
// that the document frame is tested on its own. Empty text when the writer failed.
inline std::string SaveWithoutPixels(CVazavEngine& e, const NTempFolder& tmp, const std::wstring& package)
{
    CQVOSaveInfo info;
    info.writePixels = false;
    const std::wstring xml = tmp.Path(L"doc.qvo"), bin = tmp.Path(L"doc.qvobin");
    if (!CVazavFileQVO::Save(&e, xml, bin, &info) || !CVazavFileQVP::Merge(xml, bin, package)) return {};
    const Bytes text = ReadBytes(xml);
    return std::string(text.begin(), text.end());
}

inline bool OpenPackage(CVazavEngine& e, const std::wstring& package, CQVOOpenInfo* info = nullptr)
{
    return CVazavFileQVP::Open(&e, package, nullptr, info, nullptr);
}

// src saved whole (pixels included) as a package in tmp and opened into dst; a failure
// says which step failed (and the save's error code).
inline ::testing::AssertionResult SaveAndReopen(CVazavEngine& src, CVazavEngine& dst, const NTempFolder& tmp)
{
    const std::wstring path = tmp.Path(L"reopened.qvp");
    CQVOSaveInfo info;
    if (!CVazavFileQVP::Save(&src, path, &info))
        return ::testing::AssertionFailure() << "save error " << info.errorCode;
    if (!OpenPackage(dst, path)) return ::testing::AssertionFailure() << "the saved package did not open";
    return ::testing::AssertionSuccess();
}

// The "Layer" elements of an XML text, in order.
struct NParsed {
    TiXmlDocument doc;
    explicit NParsed(const std::string& xml) { doc.Parse(xml.c_str()); }
    TiXmlElement* Root() { return doc.FirstChildElement("Qvoapp"); }
    TiXmlElement* Layer(int i)
    {
        TiXmlElement* layers = Root() ? Root()->FirstChildElement("Layers") : nullptr;
        TiXmlElement* l = layers ? layers->FirstChildElement("Layer") : nullptr;
        for (; l && i > 0; --i) l = l->NextSiblingElement("Layer");
        return l;
    }
};

inline std::vector<std::string> AttributeNames(TiXmlElement* e)
{
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next()) names.push_back(a->Name());
    return names;
}

// A minimal document XML around the given "Layer" elements.
inline std::string DocXml(const std::string& layers, const std::string& root = "width=\"64\" height=\"48\" dpi=\"300\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Qvoapp " + root + "><Layers active=\"0\">" + layers +
           "</Layers></Qvoapp>";
}

} // namespace zelk::test

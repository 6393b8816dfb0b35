/*
 * Reads the summary from the document XML alone, touching no layer pixels. The path overload
 * resets the fields, parses the file and passes the tree on; the tree overload does not reset, so
 * on a reused object comicCount goes on from its old value.
 */
#include "_vazav/qvp/qvo_document_info.h"

#include "_vazav/qvp/file_qvo.h"
#include "_vazav/qvp/file_qvo_vector.h"
#include "zelk/core/libzelk.h"

#include <tinyxml.h>

namespace zelk {

void CQVODocumentInfo::Clear()
{
    width = 1;
    height = 1;
    dpi = 600;
    layerCount = 0;
    comicCount = 0;
}

bool CQVODocumentInfo::Open(const std::wstring& xmlPath)
{
    Clear();
    TiXmlDocument doc;
    return QvoLoadXml(doc, xmlPath) && Open(doc);
}

bool CQVODocumentInfo::Open(TiXmlDocument& doc)
{
    TiXmlElement* root = doc.FirstChildElement("Qvoapp");
    if (!root) return false;
    // A root without these attributes gives 0, not the 1, 1 and 600 that Clear sets.
    width = QvoInt(root, "width", 0);
    height = QvoInt(root, "height", 0);
    dpi = QvoInt(root, "dpi", 0);
    TiXmlElement* layers = root->FirstChildElement("Layers");
    // A document with no "Layers" element still counts as read.
    if (!layers) return true;
    layerCount = TiChildNum(layers, "Layer");
    for (TiXmlElement* l = layers->FirstChildElement("Layer"); l; l = l->NextSiblingElement("Layer")) {
        if (Attribute(l, "type") != "vector") continue;
        for (TiXmlElement* s = l->FirstChildElement("S"); s; s = s->NextSiblingElement("S")) {
            if (Attribute(s, "type") != "comic") continue;
            CVazavFileQVOVector::GetComicTemplateInfo(s, comicTemplate);
            ++comicCount;
        }
    }
    return true;
}

} // namespace zelk

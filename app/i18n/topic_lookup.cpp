/*
 * Finds a text by binary search in the active language's table, then in the English one, and
 * leaves the conversion to a QString as a separate step, so that a caller such as Trans_Str can
 * add a fallback in between.
 */
#include "app/i18n/topic_lookup.h"

#include "app/i18n/translation_manager.h"

#include <QObject>

#include <algorithm>

const char* NTopicTable::Find(int id) const
{
    const NTopicText* end = texts + count;
    const NTopicText* at =
        std::lower_bound(texts, end, id, [](const NTopicText& entry, int key) { return entry.id < key; });
    return at != end && at->id == id ? at->text : nullptr;
}

QString NTopicHit::Text() const
{
    if (!text) return QString();
    return QObject::staticMetaObject.tr(text, nullptr, -1);
}

NTopicHit FindTopicText(const NTopic& topic, int id)
{
    const CTranslationManager* trans = Trans();
    if (trans->DoTranslate()) {
        for (size_t i = 0; i < topic.languageCount; ++i) {
            const NTopicLanguage& entry = topic.languages[i];
            if (entry.language != trans->Language()) continue;
            if (const char* text = entry.table.Find(id)) return NTopicHit{text, entry.language};
            // A topic has at most one table per language, so a miss here goes straight to English.
            break;
        }
    }
    if (const char* text = topic.english.Find(id)) return NTopicHit{text, zelk::NLanguage(0)};
    return NTopicHit{};
}

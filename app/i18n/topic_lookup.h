// The lookup rule that every catalogue topic follows. A topic is a set of constant tables,
// each mapping a text id to a UTF-8 literal: one English table, the fallback of every
// lookup, and one table for each language that has texts of its own in the topic. A
// topic function (Trans_StrMain, ...) defines its tables in its own file and answers an id
// through TopicText:
//  - translation switched off: the English text, whatever the language number;
//  - otherwise the active language's text if its table holds the id, else the English
//    text, else an empty string;
//  - a text found goes through QObject's tr (no disambiguation, n = -1), so a translator
//    installed for the QObject context would replace it; the empty result does not.
// Hiragana (13) is a table of its own and never falls back to Japanese; Hindi, Bengali and
// Polish have no tables, and a topic may not declare one (TopicIsWellFormed).
#pragma once

#include "zelk/core/libzelk.h"

#include <QString>

#include <cstddef>

struct NTopicText {
    int id;
    const char* text;
};

// Texts sorted by strictly ascending, non-negative id; gaps are allowed.
struct NTopicTable {
    const NTopicText* texts;
    size_t count;

    // The text of id, or null for an id in a gap, negative or beyond the last.
    const char* Find(int id) const;
};

struct NTopicLanguage {
    zelk::NLanguage language;
    NTopicTable table;
};

struct NTopic {
    NTopicTable english;
    // The translated tables, at most one per language.
    const NTopicLanguage* languages;
    size_t languageCount;
};

template <size_t N>
constexpr NTopicTable MakeTopicTable(const NTopicText (&texts)[N])
{
    return NTopicTable{texts, N};
}

constexpr NTopic MakeTopic(NTopicTable english) { return NTopic{english, nullptr, 0}; }

template <size_t N>
constexpr NTopic MakeTopic(NTopicTable english, const NTopicLanguage (&languages)[N])
{
    return NTopic{english, languages, N};
}

// Which languages may carry tables of their own: Japanese to Russian and hiragana.
constexpr bool TopicLanguageMayHaveTable(zelk::NLanguage language)
{
    return (int(language) >= 1 && int(language) <= 9) || int(language) == 13;
}

constexpr bool TopicTableIsWellFormed(const NTopicTable& table)
{
    for (size_t i = 0; i < table.count; ++i) {
        if (table.texts[i].id < 0 || !table.texts[i].text) return false;
        if (i > 0 && table.texts[i - 1].id >= table.texts[i].id) return false;
    }
    return true;
}

// Every table sorted, every translated language one that may have a table, none twice.
// Each topic file checks its topic with a static_assert.
constexpr bool TopicIsWellFormed(const NTopic& topic)
{
    if (!TopicTableIsWellFormed(topic.english)) return false;
    for (size_t i = 0; i < topic.languageCount; ++i) {
        const NTopicLanguage& entry = topic.languages[i];
        if (!TopicLanguageMayHaveTable(entry.language) || !TopicTableIsWellFormed(entry.table)) return false;
        for (size_t j = 0; j < i; ++j)
            if (topic.languages[j].language == entry.language) return false;
    }
    return true;
}

// A text found by the lookup rule and the language whose table gave it (0: English).
struct NTopicHit {
    const char* text = nullptr; // null: no table of the topic holds the id
    zelk::NLanguage language{};

    // The text through QObject's tr, or an empty string when nothing was found.
    QString Text() const;
};

// The lookup rule, reading the language and the switch of Trans().
NTopicHit FindTopicText(const NTopic& topic, int id);

inline QString TopicText(const NTopic& topic, int id) { return FindTopicText(topic, id).Text(); }

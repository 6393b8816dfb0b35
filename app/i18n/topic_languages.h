// For a topic with a table of its own in each of the nine translated languages: the
// tables named once, in the lookup order Japanese, simplified and traditional Chinese,
// Korean, Portuguese, Spanish, German, French, Russian.
#pragma once

#include "app/i18n/topic_lookup.h"

#include <array>

struct NNineTopicLanguages {
    std::array<NTopicLanguage, 9> entries;
};

template <size_t A, size_t B, size_t C, size_t D, size_t E, size_t F, size_t G, size_t H, size_t I>
constexpr NNineTopicLanguages
NineTopicLanguages(const NTopicText (&ja)[A], const NTopicText (&zhHans)[B], const NTopicText (&zhHant)[C],
                   const NTopicText (&ko)[D], const NTopicText (&pt)[E], const NTopicText (&es)[F],
                   const NTopicText (&de)[G], const NTopicText (&fr)[H], const NTopicText (&ru)[I])
{
    const NTopicTable tables[9] = {MakeTopicTable(ja), MakeTopicTable(zhHans), MakeTopicTable(zhHant),
                                   MakeTopicTable(ko), MakeTopicTable(pt),     MakeTopicTable(es),
                                   MakeTopicTable(de), MakeTopicTable(fr),     MakeTopicTable(ru)};
    NNineTopicLanguages languages{};
    for (int i = 0; i < 9; ++i)
        languages.entries[size_t(i)] = NTopicLanguage{zelk::NLanguage(i + 1), tables[i]};
    return languages;
}

constexpr NTopic MakeTopic(NTopicTable english, const NNineTopicLanguages& languages)
{
    return NTopic{english, languages.entries.data(), languages.entries.size()};
}

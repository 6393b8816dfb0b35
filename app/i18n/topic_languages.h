// For a topic with a table of its own in each of the nine translated languages, or in
// the first four of them only: the tables named once, in the lookup order Japanese,
// simplified and traditional Chinese, Korean, Portuguese, Spanish, German, French,
// Russian.
#pragma once

#include "app/i18n/topic_lookup.h"

#include <array>

template <size_t N>
struct NTopicLanguages {
    std::array<NTopicLanguage, N> entries;
};
using NNineTopicLanguages = NTopicLanguages<9>;
using NFourTopicLanguages = NTopicLanguages<4>;

namespace topic_detail {

// The languages 1, 2, ... in turn.
template <size_t N>
constexpr NTopicLanguages<N> InOrder(const NTopicTable (&tables)[N])
{
    NTopicLanguages<N> languages{};
    for (size_t i = 0; i < N; ++i)
        languages.entries[i] = NTopicLanguage{zelk::NLanguage(int(i) + 1), tables[i]};
    return languages;
}

} // namespace topic_detail

template <size_t A, size_t B, size_t C, size_t D, size_t E, size_t F, size_t G, size_t H, size_t I>
constexpr NNineTopicLanguages
NineTopicLanguages(const NTopicText (&ja)[A], const NTopicText (&zhHans)[B], const NTopicText (&zhHant)[C],
                   const NTopicText (&ko)[D], const NTopicText (&pt)[E], const NTopicText (&es)[F],
                   const NTopicText (&de)[G], const NTopicText (&fr)[H], const NTopicText (&ru)[I])
{
    const NTopicTable tables[9] = {MakeTopicTable(ja), MakeTopicTable(zhHans), MakeTopicTable(zhHant),
                                   MakeTopicTable(ko), MakeTopicTable(pt),     MakeTopicTable(es),
                                   MakeTopicTable(de), MakeTopicTable(fr),     MakeTopicTable(ru)};
    return topic_detail::InOrder(tables);
}

// The other languages show the English texts.
template <size_t A, size_t B, size_t C, size_t D>
constexpr NFourTopicLanguages FourTopicLanguages(const NTopicText (&ja)[A], const NTopicText (&zhHans)[B],
                                                 const NTopicText (&zhHant)[C], const NTopicText (&ko)[D])
{
    const NTopicTable tables[4] = {MakeTopicTable(ja), MakeTopicTable(zhHans), MakeTopicTable(zhHant),
                                   MakeTopicTable(ko)};
    return topic_detail::InOrder(tables);
}

template <size_t N>
constexpr NTopic MakeTopic(NTopicTable english, const NTopicLanguages<N>& languages)
{
    return NTopic{english, languages.entries.data(), languages.entries.size()};
}

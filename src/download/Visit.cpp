/*
 * Converts visit outcomes to and from the text the journal stores; the table's order must follow
 * the Outcome enum, because an outcome's value indexes it.
 */
#include "download/Visit.h"

#include <array>

namespace lgx::download {

namespace {
const std::array<const char*, 5> kOutcomes = {"saved", "no answer", "link lost", "save failed",
                                              "skipped"};
}

QString Visit::outcomeText(Outcome o) {
    return QString::fromLatin1(kOutcomes.at(size_t(o)));
}

Visit::Outcome Visit::outcomeOf(const QString& text) {
    for (size_t i = 0; i < kOutcomes.size(); ++i)
        if (text == QLatin1String(kOutcomes[i])) return Outcome(i);
    return Outcome::Skipped;
}

} // namespace lgx::download

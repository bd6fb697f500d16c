#pragma once
#include "config/Setup.h"
#include "kvx/KVXCalc.h"

#include <QString>
#include <span>

namespace lgx::kvx {

// Recomputing a logger's whole history with its current group file into a new file (after a
// reference or a group changed). The existing result files are never touched.
struct ReprocessRequest {
    QString device; // the logger's name in the tree
    QString out;    // the new file; must not exist yet
    QString from;   // the raw lines; empty: the logger's backup data file (FileName2)
};

struct ReprocessResult {
    bool ok = false;
    QString error; // one line, when !ok
    QString source;
    ConversionCounts counts;
};

// Uses the node table `devices` and the group file "sKVX_<device>.dat" of the program folder.
// The lines written are byte for byte what the automatic run appends for the same raw lines.
ReprocessResult reprocessHistory(std::span<const config::Setup> devices,
                                 const ReprocessRequest& request);

} // namespace lgx::kvx

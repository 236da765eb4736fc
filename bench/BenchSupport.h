// What every benchmark of tarvoni_bench shares.
#pragma once

#include <QString>

namespace bench {

// The installation made by gen_bench_data, as named on the command line
// (default /tmp/bench).
QString sourceFolder();
// One offscreen application object for every benchmark of the run.
void ensureApplication();

} // namespace bench

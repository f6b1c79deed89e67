// Frame stepping for download tests: the platform's test-support pump
// (clientcore/platform/testing/pump.h) under the names these suites use.
#pragma once

#include "clientcore/platform/testing/pump.h"

namespace DownloadTesting {

using Platform::Testing::AllDone;
using Platform::Testing::PumpUntilDone;

}  // namespace DownloadTesting

// These tests were written for a US desktop's regional settings (dates "12/31/2003", "$",
// English month names): they run with that record, set before the first test. The settings
// a Chinese desktop gives the program are checked with the runtime's own tests.
#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"

namespace {

class UsDesktopSettings : public ::testing::Environment {
public:
  void SetUp() override { FormatSettings = TFormatSettings(); }
};

::testing::Environment* const kUsDesktopSettings = ::testing::AddGlobalTestEnvironment(new UsDesktopSettings);

}  // namespace

#pragma once

#include <string_view>

#include "catalogue/file/Prompts.h"
#include "catalogue/order/RowKeepingList.h"

namespace kwo::test {

// Message boxes nobody answers: every question is No.
class SilentPrompts : public Prompts {
  public:
    void PlainMessage(std::string_view) override {}
    void InformationMessage(std::string_view) override {}
    bool ConfirmQuestion(std::string_view) override { return false; }
    bool WarningQuestion(std::string_view) override { return false; }
};

using kwo::RowKeepingList;

}  // namespace kwo::test

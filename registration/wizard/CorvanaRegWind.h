// The product's wizard controller: its icon, its product name and the INSTALL command.
#pragma once

#include <memory>

#include "registration/kit/PageScriptReader.h"
#include "registration/wizard/RegWind.h"

class CorvanaRegWind : public RegWind {
 public:
  static constexpr int kInstallCommand = 51;
  static constexpr UINT kIconId = 128;

  explicit CorvanaRegWind(const PageScriptArguments& arguments);

  using RegWind::OnCommand;
  bool OnCommand(int code) override;
};

// The factory the application gives the page-script reader: it makes the product's controller
// from the WIND line and keeps it in holder.
PageScriptReader::WindFactory MakeWizardFactory(std::unique_ptr<RegWind>& holder);

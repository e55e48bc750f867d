// The unnamed constraint that holds the wizard controller; every value passes it.
#pragma once

#include "registration/kit/Constraint.h"

class WizardController;

class MFGRConstraint : public Constraint {
 public:
  explicit MFGRConstraint(WizardController* controller) : Constraint(std::u16string(), 0), controller_(controller) {}

  bool Validate(std::u16string_view, std::u16string_view) override { return true; }
  WizardController* GetController() const { return controller_; }

 private:
  WizardController* controller_;
};

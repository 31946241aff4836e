#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/accounts/sdk/state/account_state_manager.h"

// What the account views ask of the distro, the session and the device's cache. Whatever the distro leaves out reads as
// its default. Main thread only, once the account state exists.

namespace quillmoor::accounts::forms {

inline const kit::DistroInfo& Distro() {
  return AccountStateManager::Instance().Config->Distro;
}

kit::ProfileField Profile(std::optional<kit::ProfileField> kit::Profiles::* entry);
bool IsAlwaysEditable(std::optional<kit::ProfileField> kit::Profiles::* entry);

bool AcceptsPhoneAndEmail();
bool UsesComplexPasswords();
bool ShowsCloudInfoButton();

// Nobody is logged in, and no password could change that.
bool OnlyAChannelCanLogIn();

// False, after telling the player so, while the distro takes no registrations.
bool PassRegistrationGate();

// Starts a login with the remembered account and password, if there are such and nobody is logged in.
void ResumeRememberedLogin();

// The accounts that have logged in on this device, the latest first.
std::vector<std::string> UsedAccounts();
void AddUsedAccount(const std::string& account);

std::string GameLanguage();

}  // namespace quillmoor::accounts::forms

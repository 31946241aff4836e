#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/android/java_side.h"

// The activity's share of the consent step. Any thread may call these.

namespace quillmoor::host {

// Two authorised agreements and one that is not, with their pages below `siteUrl`, and the consent window's texts.
std::string SampleConsentDocument(std::string_view siteUrl = "https://agreements.quillmoor.test");

// Makes the activity that of a player who has been through its consent screen: it hands out the document, and calls
// `showWindow`, if there is one, when it is asked to show that screen again.
void InstallPrivacySide(JavaSide& java, std::string document = SampleConsentDocument(),
                        std::function<void()> showWindow = {});

}  // namespace quillmoor::host

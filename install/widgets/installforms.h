#pragma once
// Plugs the installer's Qt forms into the install flow (install/installdialogs.h).
namespace ondo {

void InstallInstallForms();

}  // namespace ondo

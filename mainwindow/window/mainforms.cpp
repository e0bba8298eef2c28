#include "mainwindow/window/mainforms.h"

#include <array>

namespace ondo {

namespace {
std::array<TMainForm*, 2> g_mainForms{};
std::array<QWidget*, 2> g_headerForms{};

bool Valid(int index) { return index == kDesktopInterface || index == kEmbeddedInterface; }
}  // namespace

TMainForm* MainFormOf(int interfaceIndex) { return Valid(interfaceIndex) ? g_mainForms[interfaceIndex] : nullptr; }
void RegisterMainForm(int interfaceIndex, TMainForm* form) {
  if (Valid(interfaceIndex)) g_mainForms[interfaceIndex] = form;
}
QWidget* HeaderFormOf(int interfaceIndex) { return Valid(interfaceIndex) ? g_headerForms[interfaceIndex] : nullptr; }
void RegisterHeaderForm(int interfaceIndex, QWidget* form) {
  if (Valid(interfaceIndex)) g_headerForms[interfaceIndex] = form;
}

}  // namespace ondo

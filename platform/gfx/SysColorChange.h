// The news that the system colours changed (a desktop colour scheme switched): SetSysColors
// and ResetSysColors call every listener, so that colour caches and painted controls follow.
#pragma once

#include <functional>

// A token for RemoveSysColorChangeListener.
int AddSysColorChangeListener(std::function<void()> Listener);
void RemoveSysColorChangeListener(int Token);

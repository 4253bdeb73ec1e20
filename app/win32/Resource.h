// Resource identifiers shared by k802.rc and the window code.
#pragma once

#define IDI_K802 1 // the application icon; the lowest icon id is the one the shell shows

/*
 * Defines the global `config`, which lives as long as the process.
 */
#include "settings/Tconfig.h"

Tconfig config;

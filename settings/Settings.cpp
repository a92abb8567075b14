/*
 * Defines the one global settings record, which the saver window reads directly.
 */
#include "settings/Settings.h"

Settings config;

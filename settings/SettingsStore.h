#pragma once
// The registry store of the settings record and of the user's own
// pictures. Each operation opens the key it needs, does its work and closes
// the key again; nothing is cached between calls. A failed read or write
// raises ERegistryException and stops the operation at that value: what was
// done before it stays done, in the record and in the store.
#include "system/NameList.h"

struct Settings;

// Writes the default of every value missing from the program key into the
// store, then fills `settings` from the store: on a new machine too the
// record comes out filled. `PasswordEnabled` comes from the system's
// "ScreenSaveUsePassword" alone. A failure ends the load where it happens,
// as every operation of the store does.
void LoadSettings(Settings& settings);

// One pass of LoadSettings: fills `settings` from the program key, and a
// missing value gets its default in the store only, its field left as it
// was. LoadSettings runs it twice; the store's tests reach it on its own.
void LoadSettingsPass(Settings& settings);

// Fills only what decides a lock: `PasswordEnabled` from the system's
// "ScreenSaveUsePassword" and `Password`, the stored form. Nothing is
// written, so the lock holder and the saver's entry point may look before
// anything else runs; a value missing from the store leaves its field as
// it was.
void LoadPasswordSettings(Settings& settings);

// Writes `settings` back, replacing a password held as plain text by its
// hashed form first.
void SaveSettings(Settings& settings);

// Writes the default of every setting into the store; the record is not
// touched.
void WriteDefaultSettings();

// Appends every stored picture path to `pictures`, in the order of their
// numbers: the values whose names are plain decimal numbers ("0", "1", ...,
// however many), a missing number passed over. Other values of the key
// are no pictures.
void LoadCustomPictures(NameList& pictures);

// Replaces the stored picture paths by `pictures`, numbered from "0", and
// removes every picture number past the list's end; other values of the
// key stay as they are.
void SaveCustomPictures(const NameList& pictures);

#pragma once
// Helpers shared by the tests: where the built installation lives, and a scratch copy
// of it that a test may change freely.

#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// The time-out of a wait for an event that only guards against a hang: generous, and the
// same under sanitizers. How fast something happens is a benchmark's figure (bench/).
constexpr int HANG_GUARD_MS = 60000;

// build/bin: keydesk, keysim, settings/, language_ru.qm.
inline QString BinDir() { return QStringLiteral(KEYDESK_BIN_DIR); }
inline QString KeysimPath() { return BinDir() + QStringLiteral("/keysim"); }

// Copies build/bin (without its executables) into aDir and points cAppDirectory at it.
bool UseInstallationCopy(const QTemporaryDir& aDir);

} // namespace TestSupport

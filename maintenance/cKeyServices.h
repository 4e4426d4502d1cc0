#pragma once

#include "maintenance/cCalibrationReplies.h"

#include <memory>

class cBackupRestore;
class cCalibration;
class cKeySession;

// The key services built beside a key session, without widgets: the calibration with
// the routing of the key's calibration replies, and the backup and restore jobs on the
// session's file exchange. keydesk's pages and keyctl's commands use the same ones.
class cKeyServices
{
public:
    // aSession must outlive the services.
    explicit cKeyServices(cKeySession* aSession);
    ~cKeyServices();

    cCalibration* Calibration() const { return iCalibration.get(); }
    cBackupRestore* BackupRestore() const { return iBackupRestore.get(); }
    // What the key told of itself in its device settings.
    cCalibrationReplies::KeyFacts KeyFacts() const;

private:
    cKeySession* iSession;
    std::unique_ptr<cCalibration> iCalibration;
    std::unique_ptr<cBackupRestore> iBackupRestore;
};

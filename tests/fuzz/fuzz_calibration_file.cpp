// The calibration file loader: any text file the user picks on the calibration page.
// A loaded record must make a write request and give its fields.
#include "FuzzSupport.h"

#include "maintenance/CalibrationField.h"
#include "maintenance/cCalibrationFile.h"
#include "maintenance/cCalibrationRecord.h"
#include "protocol/cJsonParser.h"
#include "protocol/cJsonRequests.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv)
{
    FuzzSupport::InitApplication(aArgc, aArgv);
    FuzzSupport::SharedScratch();
    cJsonParser::SetWarningHandler([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const QString path = FuzzSupport::SharedScratch()->download + QStringLiteral("/RWD250_0123_A1.clb");
    FuzzSupport::WriteFile(path, FuzzSupport::Bytes(aData, aSize));

    cCalibrationRecord record;
    const cCalibrationFile::eLoad result = cCalibrationFile::Load(path, record);
    if (result == cCalibrationFile::eLoad::NotOpened)
        std::abort();   // the file is there
    if (result == cCalibrationFile::eLoad::Loaded || result == cCalibrationFile::eLoad::Partial) {
        for (eCalibrationField field : CALIBRATION_PARAMETERS)
            (void)record.Value(field);
        (void)record.Value(eCalibrationField::Points);
        (void)cJsonRequests::SettingsCalibrateWrite(record.ToRequest());
    } else if (record != cCalibrationRecord()) {
        std::abort();   // a refused file leaves the record untouched
    }
    return 0;
}

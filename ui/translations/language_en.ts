<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>MainWindow</name>
    <message>
        <source>The boot process. Preparing the equipment for work. Please wait ...</source>
        <translation>Starting up. Preparing the equipment for work. Please wait...</translation>
    </message>
    <message>
        <source>Warning! File &apos;settings.ini&apos; can&apos;t create!</source>
        <translation>Warning! The file &apos;settings.ini&apos; cannot be created!</translation>
    </message>
    <message>
        <source>Try to connect device to PC over USB-miniUSB cable...</source>
        <translation>Connecting the key to the PC over a USB (mini-USB) cable...</translation>
    </message>
    <message>
        <source>Try to connect device to PC over Wi-Fi...</source>
        <translation>Connecting the key to the PC over Wi-Fi...</translation>
    </message>
    <message>
        <source>Dynamometric key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try to connect device to PC...</source>
        <translation>Looking for the key: connect it to the PC...</translation>
    </message>
    <message>
        <source>Files to exchange: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program could be started to show the key&apos;s log %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PopupA</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of</source>
        <translation>out of range</translation>
    </message>
</context>
<context>
    <name>PopupMsg</name>
    <message>
        <source>Information!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PopupQ</name>
    <message>
        <source>Attention!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PopupWait</name>
    <message>
        <source>Please wait...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cAboutPage</name>
    <message>
        <source>Vorta Company</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Development and manufacture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>of electronic devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tel: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cAlgorithm</name>
    <message>
        <source>Maximum moment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screwing up to the moment by angle rotate</source>
        <translation>Tightening to the moment by angle of rotation</translation>
    </message>
    <message>
        <source>Screwing up to the moment with angle control</source>
        <translation>Tightening to the moment with angle control</translation>
    </message>
    <message>
        <source>Method moving off place</source>
        <translation>Breakaway method</translation>
    </message>
    <message>
        <source>Screwing combined method</source>
        <translation>Combined tightening method</translation>
    </message>
    <message>
        <source>Method increment</source>
        <translation>Incremental method</translation>
    </message>
    <message>
        <source>Method Unscrew-Screwing</source>
        <translation>Unscrew and tighten method</translation>
    </message>
    <message>
        <source>Method axial force</source>
        <translation>Axial force method</translation>
    </message>
    <message>
        <source>Method rotation to angle</source>
        <translation>Rotation to angle method</translation>
    </message>
    <message>
        <source>Dependence on the angle of the moment</source>
        <translation>Moment against angle</translation>
    </message>
    <message>
        <source>Control of lack breakaway</source>
        <translation>Check that there is no breakaway</translation>
    </message>
</context>
<context>
    <name>cArchivePage</name>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any verdict</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a row to see its record&apos;s figures.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n row(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) and more as you scroll</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) saved in %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Record %1, key %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moment, n = %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean %1, sd %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LSL %1, USL %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the archive&apos;s rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cButtonLevel</name>
    <message>
        <source>not init</source>
        <translation>not set</translation>
    </message>
</context>
<context>
    <name>cCalibration</name>
    <message>
        <source>Dynamometric key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kgsm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! JSON format not opened!</source>
        <translation>Warning! The JSON file could not be opened!</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Ошибка в данных: </source>
        <translation>Error in the data: </translation>
    </message>
    <message>
        <source>Калибровка ключа сохранена на компьютере!
</source>
        <translation>The key&apos;s calibration is saved on the PC!
</translation>
    </message>
    <message>
        <source>Warning! %1 holds no calibration: nothing was written to the key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calibration file lacks %1: the key will get 0 for them. Write it to the key?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cCalibrationPage</name>
    <message>
        <source>Save calibrate settings</source>
        <translation>Save calibration settings</translation>
    </message>
    <message>
        <source>to file on PC</source>
        <translation>to a file on the PC</translation>
    </message>
    <message>
        <source>Get calibrate settings</source>
        <translation>Load calibration settings</translation>
    </message>
    <message>
        <source>from file on PC and put to key</source>
        <translation>from a file on the PC into the key</translation>
    </message>
    <message>
        <source>Текущие значения:</source>
        <translation>Current values:</translation>
    </message>
    <message>
        <source>Moment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Calibrate settings</source>
        <translation>Calibration settings file</translation>
    </message>
    <message>
        <source>Calibrate settings (*.clb);;All Files (*.*)</source>
        <translation>Calibration settings (*.clb);;All Files (*.*)</translation>
    </message>
    <message>
        <source>Warning! Calibration file not saved: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cCalibrationParameters</name>
    <message>
        <source>Nm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nol offset</source>
        <translation>Zero offset</translation>
    </message>
    <message>
        <source>Amplify value</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nm (ext.point)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right (ext.point)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left (ext.point)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ноль (правый)</source>
        <translation>Zero (right)</translation>
    </message>
    <message>
        <source>Ноль (левый)</source>
        <translation>Zero (left)</translation>
    </message>
    <message>
        <source>Angle Deviation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metall Correction</source>
        <translation>Metal Correction</translation>
    </message>
    <message>
        <source>Basic Head</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Балансировочный резистор</source>
        <translation>Balance resistor</translation>
    </message>
    <message>
        <source>3 точки калибровки</source>
        <translation>3 calibration points</translation>
    </message>
    <message>
        <source>5 точек калибровки</source>
        <translation>5 calibration points</translation>
    </message>
    <message>
        <source>4 точки калибровки</source>
        <translation>4 calibration points</translation>
    </message>
    <message>
        <source>6 точек калибровки</source>
        <translation>6 calibration points</translation>
    </message>
</context>
<context>
    <name>cCsvReport</name>
    <message>
        <source>Operator: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(sign)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(name)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Report of Measures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key Moment Report (*);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Отчёт сохранён в файл: </source>
        <translation>Report saved to the file: </translation>
    </message>
</context>
<context>
    <name>cDatabasePage</name>
    <message>
        <source>Records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save records to a folder on PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put records from a folder on PC to key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save templates to a folder on PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put templates from a folder on PC to key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore default templates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read the key&apos;s log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear measurements in records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase records from key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! Folder is empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! Records will be erased from key. Program will be closed. Please restart programm if nessesary</source>
        <translation>Warning! The records will be erased from the key. The program will close. Please start it again if necessary</translation>
    </message>
    <message>
        <source>The key&apos;s templates will be replaced by the default templates. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every record will be erased from the key&apos;s memory. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The measurements of every record will be cleared. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a Directory for save records</source>
        <translation>Select a folder to save the records in</translation>
    </message>
    <message>
        <source>Warning! These files are already in the folder and were not copied:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! These files could not be copied:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! Templates could not be written on PC and were not sent!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! These files were not sent to the key:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a Directory for get records</source>
        <translation>Select a folder to take the records from</translation>
    </message>
    <message>
        <source>Select a Directory for save templates</source>
        <translation>Select a folder to save the templates in</translation>
    </message>
    <message>
        <source>Warning! Templates could not be saved in the folder!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a Directory with templates</source>
        <translation>Select a folder with templates</translation>
    </message>
    <message>
        <source>Warning! The key&apos;s calibration has not been read: default templates need its nominal moment!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! Record %1 could not be read or written: clearing stopped there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! These records were cleared on PC but not sent to the key:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! No key is connected: records were not erased!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cDefaultTemplates</name>
    <message>
        <source>object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>node</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cDeviceSettings</name>
    <message>
        <source>Nm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kgsm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cExcelCopy</name>
    <message>
        <source>The spreadsheet copy was not made: &quot;Columns&quot; in settings.json names a results column &quot;%1&quot; that does not exist. A source is a column number or one of: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(neither a number nor a name)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cFileExchange</name>
    <message>
        <source>Not written to the key: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Got dir ../</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Got file ../</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put file ../</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not written ../</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cFirmwareUpdate</name>
    <message>
        <source>Check not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key was found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FW Downloading...</source>
        <translation>Downloading the firmware...</translation>
    </message>
    <message>
        <source>Can&apos;t download firmware!</source>
        <translation>The firmware cannot be downloaded!</translation>
    </message>
    <message>
        <source>FW downloaded</source>
        <translation>Firmware downloaded</translation>
    </message>
    <message>
        <source>Firmware check failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash prepare</source>
        <translation>Preparing to flash</translation>
    </message>
    <message>
        <source>Flash not started</source>
        <translation>Flashing not started</translation>
    </message>
    <message>
        <source>Flashing firmware...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash finished OK!</source>
        <translation>Flashing finished OK!</translation>
    </message>
    <message>
        <source>Warning! Flash NOT OK!</source>
        <translation>Warning! Flashing failed!</translation>
    </message>
    <message>
        <source>Firmware %1 verified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware version %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware file cannot be written!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cIpListPanel</name>
    <message>
        <source>Please select IP address</source>
        <translation>Please select the IP address</translation>
    </message>
    <message>
        <source>of PC in network:</source>
        <translation>of the PC on the network:</translation>
    </message>
    <message>
        <source>Then double click mouse left button</source>
        <translation>then double-click it</translation>
    </message>
    <message>
        <source>for apply and restart</source>
        <translation>to apply it and restart</translation>
    </message>
    <message>
        <source>Select connection point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address could not be saved in settings.ini. The program goes on with the previous address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cJsonParser</name>
    <message>
        <source>Warning! Invalid JSON...!</source>
        <translation>Warning! Invalid JSON!</translation>
    </message>
    <message>
        <source>Warning! JSON Document is not an object!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cKeyConfiguration</name>
    <message>
        <source>Warning! The key name and operator name are too long for the key and were not written. Shorten them and apply again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! The names of menu level %1 are too long for the key and were not written. Shorten them and apply again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cKeyStatusDisplay</name>
    <message>
        <source>Warning!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vuyavlena popytka vtorichnoi zanyajki na rezbovom soedinanii!</source>
        <translation>A second tightening of a threaded joint was detected!</translation>
    </message>
    <message>
        <source>Moment sensor have errors!</source>
        <translation>The moment sensor reports errors!</translation>
    </message>
    <message>
        <source>Bad Wi-Fi signal. Data maybe lost!</source>
        <translation>Weak Wi-Fi signal. Data may be lost!</translation>
    </message>
    <message>
        <source>Low battery charge. Data maybe lost!</source>
        <translation>Low battery. Data may be lost!</translation>
    </message>
</context>
<context>
    <name>cLanguage</name>
    <message>
        <source>%1 takes %2, not &quot;%3&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cLeftMenu</name>
    <message>
        <source>Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Types</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Base</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Master</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metrolog</source>
        <translation>Metrologist</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cMeasuredValuesModel</name>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Moment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cOperationNumber</name>
    <message>
        <source>After change number press Enter for apply</source>
        <translation>The record is looked up as soon as the number is complete</translation>
    </message>
</context>
<context>
    <name>cParametersPage</name>
    <message>
        <source>Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Names and levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Units:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power Off:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Off:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable/disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound incrise:</source>
        <translation>Sound increase:</translation>
    </message>
    <message>
        <source>Wi-Fi net:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OPC-UA сервер:</source>
        <translation>OPC-UA server:</translation>
    </message>
    <message>
        <source>Balance resistor:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup additional settings in key</source>
        <translation>Write the additional settings to the key</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clock Key</source>
        <translation>Key clock</translation>
    </message>
    <message>
        <source>Clock PC</source>
        <translation>PC clock</translation>
    </message>
    <message>
        <source>Syncronization</source>
        <translation>Synchronization</translation>
    </message>
    <message>
        <source>Sent PC Date&amp;Time to key</source>
        <translation>Send the PC&apos;s date and time to the key</translation>
    </message>
    <message>
        <source>Wi-Fi settings of the key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PC port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPA2 Enterprise:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User login:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show passwords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the passwords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup Wi-Fi settings in key</source>
        <translation>Write the Wi-Fi settings to the key</translation>
    </message>
    <message>
        <source>Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the key and operator names to key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the menu levels to key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The key&apos;s IP address must be four numbers from 0 to 255 separated by points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PC port must be from %1 to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The key settings were not sent to the key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The date and time were not sent to the key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Wi-Fi settings were not sent to the key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide passwords</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cPopupHost</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cProductNumberFrame</name>
    <message>
        <source>Product number of the record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product number</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cRecord</name>
    <message>
        <source>not init</source>
        <translation>not set</translation>
    </message>
</context>
<context>
    <name>cRecordEditor</name>
    <message>
        <source>Record is exist. You can edit this record.</source>
        <translation>The record exists. You can edit it.</translation>
    </message>
    <message>
        <source>Record don&apos;t exist. You can create NEW record.</source>
        <translation>The record does not exist. You can create a NEW record.</translation>
    </message>
    <message>
        <source>Create this new record on the key?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attention! After edition record, count of measured moments will be erased!</source>
        <translation>Attention! Editing the record erases its measured moments!</translation>
    </message>
    <message>
        <source>Attention! Current record will be deleted!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current record consist not enabled template</source>
        <translation>The current record uses a disabled template</translation>
    </message>
    <message>
        <source>Record is not saved! The record file cannot be written on PC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record is saved on PC, but it cannot be sent to KEY!</source>
        <translation>The record is saved on the PC, but it cannot be sent to the KEY!</translation>
    </message>
    <message>
        <source>Record is not deleted! The request cannot be sent to KEY.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cRecordList</name>
    <message>
        <source>Finished:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Number</source>
        <translation>Records</translation>
    </message>
    <message>
        <source> pcs)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cRecordPage</name>
    <message>
        <source>F.I.O.</source>
        <translation>Full name</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assembly unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current number of record</source>
        <translation>Current record</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add new record to KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit current record and save it to KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete current record from KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measure algorithm</source>
        <translation>Measuring algorithm</translation>
    </message>
</context>
<context>
    <name>cRecordParameters</name>
    <message>
        <source>Low Moment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low moment range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High Moment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High moment range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit Moment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop measure moment</source>
        <translation>Moment at which measuring stops</translation>
    </message>
    <message>
        <source>Low Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low angle range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High angle range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop measure angle</source>
        <translation>Angle at which measuring stops</translation>
    </message>
    <message>
        <source>Start Moment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moment of start angle measure</source>
        <translation>Moment at which angle measuring starts</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nessenary angle of rotation</source>
        <translation>Required angle of rotation</translation>
    </message>
    <message>
        <source>Angle Increment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step angle increment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch Step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch Step of connection</source>
        <translation>Thread pitch of the joint</translation>
    </message>
    <message>
        <source>Head Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Head Size on current page, mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tolal number of bolts</source>
        <translation>Total number of bolts</translation>
    </message>
    <message>
        <source>Full cells count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of finished bolts</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cRecordPdf</name>
    <message>
        <source>Tightening report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assembly unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moment limits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle limits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bolts measured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 OK, %2 NG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moments of the bolts against the limits, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>upper limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lower limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bolt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>№</source>
        <translation type="unfinished">No.</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moment, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle, gradus</source>
        <translation>Angle, degrees</translation>
    </message>
    <message>
        <source>Corrected defect, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result OK/NG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(sign)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(name)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no record for the PDF report.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cRecordReport</name>
    <message>
        <source>report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report was saved with filename: </source>
        <translation>The report was saved as: </translation>
    </message>
    <message>
        <source>normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>deffect</source>
        <translation>defect</translation>
    </message>
    <message>
        <source>Empty Report can&apos;t be save!</source>
        <translation>An empty report cannot be saved!</translation>
    </message>
    <message>
        <source>Warning! Excel Template NOT found!</source>
        <translation>Warning! The Excel template was NOT found!</translation>
    </message>
    <message>
        <source>empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moment Value, kgsm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kgsm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cReportActions</name>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program could be started to open the report %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty Report can&apos;t be save!</source>
        <translation>An empty report cannot be saved!</translation>
    </message>
    <message>
        <source>Save PDF Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF Report (*.pdf);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The record %1 cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PDF report was saved to %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cResultsLevels</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel to make report</source>
        <translation>Cancel making a report</translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select elements for make report</source>
        <translation>Select items for a report</translation>
    </message>
</context>
<context>
    <name>cResultsModel</name>
    <message>
        <source>kgsm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> - name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> - comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Static moment, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total connections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control result, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle ranges, gradus</source>
        <translation>Angle range, degrees</translation>
    </message>
    <message>
        <source>Angle, gradus</source>
        <translation>Angle, degrees</translation>
    </message>
    <message>
        <source>Result OK/NG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corrected Deffect, </source>
        <translation>Corrected defect, </translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cResultsPage</name>
    <message>
        <source>Save Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Report to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assembly unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No record for this choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bolts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spreadsheet report of the record on show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the records of the results as a PDF report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear measurements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear the measurements of the record on show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear the measurements of the selected record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! No record is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The measurements of record %1 will be cleared. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! Record %1 could not be read or written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! Record %1 was cleared on PC but not sent to the key.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cServiceFilesPanel</name>
    <message>
        <source>Load files into key directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get key directory to PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key directory for uploads:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key directory for downloads:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! Key directory must be a plain directory name, without a path!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File (*.*);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! These files were not sent to the key:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cSwitcher</name>
    <message>
        <source>Enter period of getting moment values (mSec)</source>
        <translation>Period of reading the moment values (ms)</translation>
    </message>
</context>
<context>
    <name>cTemplateJson</name>
    <message>
        <source>Warning! Template in JSON format not found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! Template in JSON format not opened!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! %1, entry %2 &quot;%3&quot;: the algorithm %4 is not a code from 0 to 10. Nothing was imported.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cTemplatesPage</name>
    <message>
        <source>Operators</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wheels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assembly units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Surname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patronymic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the templates of this tab to KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get from JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read the templates of this tab from a JSON file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type text here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find a template by the beginning of its text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable/disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a Directory with JSON templates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cUsbLink</name>
    <message>
        <source>N/A</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cVersionChecker</name>
    <message>
        <source>Внимание! Функция не поддерживается. Обновите встроенное ПО ключа</source>
        <translation>Attention! This function is not supported. Update the key&apos;s firmware</translation>
    </message>
    <message>
        <source>Текущая версия ПО ключа: (%1)
Минимальная версия: (%2)</source>
        <translation>Key firmware version: (%1)
Minimum version: (%2)</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Функция не доступна для данного пользователя!</source>
        <translation>This function is not available to this user!</translation>
    </message>
</context>
<context>
    <name>cWindowPages</name>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select elements for make report</source>
        <translation>Select items for a report</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Report to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Special key settings</source>
        <translation>Key settings</translation>
    </message>
    <message>
        <source>Type text here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version PC: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC zero: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key connected over %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected to %1 over %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to main screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware %1 is older than the key&apos;s %2. Flash the older firmware?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive: %1 entries added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the records of the results as a PDF report</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cWorkbook</name>
    <message>
        <source>%1 is not a workbook: %2 is missing or damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workbook %1 has no sheet &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workbook %1 has no sheet number %2: it has %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workbook %1 cannot be written: no workbook is open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workbook %1 is damaged: %2 cannot be read (%3).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cXlsxPackage</name>
    <message>
        <source>Workbook %1 not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workbook %1 is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workbook %1 cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a workbook: it is not a zip file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workbook %1 is damaged: %2 cannot be unpacked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workbook %1 is damaged: its zip directory cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workbook %1 cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

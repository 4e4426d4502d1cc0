<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>The boot process. Preparing the equipment for work. Please wait ...</source>
        <translation>Загрузка. Подготовка оборудования к работе. Пожалуйста, подождите ...</translation>
    </message>
    <message>
        <source>Warning! File &apos;settings.ini&apos; can&apos;t create!</source>
        <translation>Внимание! Не удаётся создать файл &apos;settings.ini&apos;!</translation>
    </message>
    <message>
        <source>Try to connect device to PC over USB-miniUSB cable...</source>
        <translation>Подключите ключ к ПК кабелем USB-miniUSB...</translation>
    </message>
    <message>
        <source>Try to connect device to PC over Wi-Fi...</source>
        <translation>Подключите ключ к ПК по Wi-Fi...</translation>
    </message>
    <message>
        <source>Dynamometric key</source>
        <translation>Динамометрический ключ</translation>
    </message>
    <message>
        <source>Try to connect device to PC...</source>
        <translation>Подключите ключ к ПК...</translation>
    </message>
    <message>
        <source>Files to exchange: %1</source>
        <translation>Файлов к обмену: %1</translation>
    </message>
    <message>
        <source>No program could be started to show the key&apos;s log %1</source>
        <translation>Не удалось запустить программу для просмотра журнала ключа %1</translation>
    </message>
</context>
<context>
    <name>PopupA</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>out of</source>
        <translation>вне диапазона</translation>
    </message>
</context>
<context>
    <name>PopupMsg</name>
    <message>
        <source>Information!</source>
        <translation>Информация!</translation>
    </message>
</context>
<context>
    <name>PopupQ</name>
    <message>
        <source>Attention!</source>
        <translation>Внимание!</translation>
    </message>
</context>
<context>
    <name>PopupWait</name>
    <message>
        <source>Please wait...</source>
        <translation>Пожалуйста, подождите...</translation>
    </message>
</context>
<context>
    <name>cAboutPage</name>
    <message>
        <source>Vorta Company</source>
        <translation>Компания Vorta</translation>
    </message>
    <message>
        <source>Development and manufacture</source>
        <translation>Разработка и производство</translation>
    </message>
    <message>
        <source>of electronic devices</source>
        <translation>электронных устройств</translation>
    </message>
    <message>
        <source>Email: </source>
        <translation>Эл. почта: </translation>
    </message>
    <message>
        <source>Tel: </source>
        <translation>Тел.: </translation>
    </message>
    <message>
        <source>Web: </source>
        <translation>Сайт: </translation>
    </message>
</context>
<context>
    <name>cAlgorithm</name>
    <message>
        <source>Maximum moment</source>
        <translation>Максимальный момент</translation>
    </message>
    <message>
        <source>Screwing up to the moment by angle rotate</source>
        <translation>Затяжка до момента с доворотом на угол</translation>
    </message>
    <message>
        <source>Screwing up to the moment with angle control</source>
        <translation>Затяжка до момента с контролем угла</translation>
    </message>
    <message>
        <source>Method moving off place</source>
        <translation>Метод страгивания</translation>
    </message>
    <message>
        <source>Screwing combined method</source>
        <translation>Комбинированный метод затяжки</translation>
    </message>
    <message>
        <source>Method increment</source>
        <translation>Метод приращения</translation>
    </message>
    <message>
        <source>Method Unscrew-Screwing</source>
        <translation>Метод отворачивания-затяжки</translation>
    </message>
    <message>
        <source>Method axial force</source>
        <translation>Метод осевого усилия</translation>
    </message>
    <message>
        <source>Method rotation to angle</source>
        <translation>Метод поворота на угол</translation>
    </message>
    <message>
        <source>Dependence on the angle of the moment</source>
        <translation>Зависимость момента от угла</translation>
    </message>
    <message>
        <source>Control of lack breakaway</source>
        <translation>Контроль отсутствия страгивания</translation>
    </message>
</context>
<context>
    <name>cArchivePage</name>
    <message>
        <source>From</source>
        <translation>С</translation>
    </message>
    <message>
        <source>To</source>
        <translation>По</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Оператор</translation>
    </message>
    <message>
        <source>Operation number</source>
        <translation>Номер операции</translation>
    </message>
    <message>
        <source>Any verdict</source>
        <translation>Любой результат</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>NG</source>
        <translation>НГ</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Save CSV</source>
        <translation>Сохранить CSV</translation>
    </message>
    <message>
        <source>Choose a row to see its record&apos;s figures.</source>
        <translation>Выберите строку, чтобы увидеть показатели её записи.</translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation>Архив: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s)</source>
        <translation>
            <numerusform>%n строка</numerusform>
            <numerusform>%n строки</numerusform>
            <numerusform>%n строк</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) and more as you scroll</source>
        <translation>
            <numerusform>%n строка, остальные по мере прокрутки</numerusform>
            <numerusform>%n строки, остальные по мере прокрутки</numerusform>
            <numerusform>%n строк, остальные по мере прокрутки</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) saved in %1</source>
        <translation>
            <numerusform>%n строка сохранена в %1</numerusform>
            <numerusform>%n строки сохранены в %1</numerusform>
            <numerusform>%n строк сохранено в %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Record %1, key %2</source>
        <translation>Запись %1, ключ %2</translation>
    </message>
    <message>
        <source>Moment, n = %1</source>
        <translation>Момент, n = %1</translation>
    </message>
    <message>
        <source>Mean %1, sd %2</source>
        <translation>Среднее %1, СКО %2</translation>
    </message>
    <message>
        <source>LSL %1, USL %2</source>
        <translation>НГД %1, ВГД %2</translation>
    </message>
    <message>
        <source>Save the archive&apos;s rows</source>
        <translation>Сохранить строки архива</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>cButtonLevel</name>
    <message>
        <source>not init</source>
        <translation>не задано</translation>
    </message>
</context>
<context>
    <name>cCalibration</name>
    <message>
        <source>Dynamometric key</source>
        <translation>Динамометрический ключ</translation>
    </message>
    <message>
        <source>Nm</source>
        <translation>Н·м</translation>
    </message>
    <message>
        <source>kgsm</source>
        <translation>кгс·м</translation>
    </message>
    <message>
        <source>Warning! JSON format not opened!</source>
        <translation>Внимание! Файл JSON не открыт!</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>Ошибка в данных: </source>
        <translation>Ошибка в данных: </translation>
    </message>
    <message>
        <source>Калибровка ключа сохранена на компьютере!
</source>
        <translation>Калибровка ключа сохранена на компьютере!
</translation>
    </message>
    <message>
        <source>Warning! %1 holds no calibration: nothing was written to the key.</source>
        <translation>Внимание! В файле %1 нет калибровки: в ключ ничего не записано.</translation>
    </message>
    <message>
        <source>The calibration file lacks %1: the key will get 0 for them. Write it to the key?</source>
        <translation>В файле калибровки нет %1: ключ получит для них 0. Записать калибровку в ключ?</translation>
    </message>
</context>
<context>
    <name>cCalibrationPage</name>
    <message>
        <source>Save calibrate settings</source>
        <translation>Сохранить калибровку</translation>
    </message>
    <message>
        <source>to file on PC</source>
        <translation>в файл на ПК</translation>
    </message>
    <message>
        <source>Get calibrate settings</source>
        <translation>Загрузить калибровку</translation>
    </message>
    <message>
        <source>from file on PC and put to key</source>
        <translation>из файла на ПК в ключ</translation>
    </message>
    <message>
        <source>Текущие значения:</source>
        <translation>Текущие значения:</translation>
    </message>
    <message>
        <source>Moment</source>
        <translation>Момент</translation>
    </message>
    <message>
        <source>ADC</source>
        <translation>АЦП</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Процент</translation>
    </message>
    <message>
        <source>File Calibrate settings</source>
        <translation>Файл калибровки</translation>
    </message>
    <message>
        <source>Calibrate settings (*.clb);;All Files (*.*)</source>
        <translation>Калибровка (*.clb);;Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Warning! Calibration file not saved: </source>
        <translation>Внимание! Файл калибровки не сохранён: </translation>
    </message>
</context>
<context>
    <name>cCalibrationParameters</name>
    <message>
        <source>Nm</source>
        <translation>Н·м</translation>
    </message>
    <message>
        <source>Nol offset</source>
        <translation>Смещение нуля</translation>
    </message>
    <message>
        <source>Amplify value</source>
        <translation>Коэффициент усиления</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Правый</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Левый</translation>
    </message>
    <message>
        <source>Nm (ext.point)</source>
        <translation>Н·м (доп. точка)</translation>
    </message>
    <message>
        <source>Right (ext.point)</source>
        <translation>Правый (доп. точка)</translation>
    </message>
    <message>
        <source>Left (ext.point)</source>
        <translation>Левый (доп. точка)</translation>
    </message>
    <message>
        <source>Ноль (правый)</source>
        <translation>Ноль (правый)</translation>
    </message>
    <message>
        <source>Ноль (левый)</source>
        <translation>Ноль (левый)</translation>
    </message>
    <message>
        <source>Angle Deviation</source>
        <translation>Отклонение угла</translation>
    </message>
    <message>
        <source>Metall Correction</source>
        <translation>Поправка на металл</translation>
    </message>
    <message>
        <source>Basic Head</source>
        <translation>Базовая головка</translation>
    </message>
    <message>
        <source>Key Length</source>
        <translation>Длина ключа</translation>
    </message>
    <message>
        <source>Балансировочный резистор</source>
        <translation>Балансировочный резистор</translation>
    </message>
    <message>
        <source>3 точки калибровки</source>
        <translation>3 точки калибровки</translation>
    </message>
    <message>
        <source>5 точек калибровки</source>
        <translation>5 точек калибровки</translation>
    </message>
    <message>
        <source>4 точки калибровки</source>
        <translation>4 точки калибровки</translation>
    </message>
    <message>
        <source>6 точек калибровки</source>
        <translation>6 точек калибровки</translation>
    </message>
</context>
<context>
    <name>cCsvReport</name>
    <message>
        <source>Operator: </source>
        <translation>Оператор: </translation>
    </message>
    <message>
        <source>(sign)</source>
        <translation>(подпись)</translation>
    </message>
    <message>
        <source>(name)</source>
        <translation>(Ф.И.О.)</translation>
    </message>
    <message>
        <source>Save Report of Measures</source>
        <translation>Сохранить отчёт об измерениях</translation>
    </message>
    <message>
        <source>Key Moment Report (*);;All Files (*)</source>
        <translation>Отчёт о моментах затяжки (*);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>Отчёт сохранён в файл: </source>
        <translation>Отчёт сохранён в файл: </translation>
    </message>
</context>
<context>
    <name>cDatabasePage</name>
    <message>
        <source>Records</source>
        <translation>Записи</translation>
    </message>
    <message>
        <source>Save records to a folder on PC</source>
        <translation>Сохранить записи в папку на ПК</translation>
    </message>
    <message>
        <source>Put records from a folder on PC to key</source>
        <translation>Загрузить записи из папки на ПК в ключ</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Шаблоны</translation>
    </message>
    <message>
        <source>Save templates to a folder on PC</source>
        <translation>Сохранить шаблоны в папку на ПК</translation>
    </message>
    <message>
        <source>Put templates from a folder on PC to key</source>
        <translation>Загрузить шаблоны из папки на ПК в ключ</translation>
    </message>
    <message>
        <source>Restore default templates</source>
        <translation>Восстановить шаблоны по умолчанию</translation>
    </message>
    <message>
        <source>Key log</source>
        <translation>Журнал ключа</translation>
    </message>
    <message>
        <source>Read the key&apos;s log</source>
        <translation>Прочитать журнал ключа</translation>
    </message>
    <message>
        <source>Key memory</source>
        <translation>Память ключа</translation>
    </message>
    <message>
        <source>Clear measurements in records</source>
        <translation>Очистить измерения в записях</translation>
    </message>
    <message>
        <source>Erase records from key</source>
        <translation>Стереть записи из ключа</translation>
    </message>
    <message>
        <source>Warning! Folder is empty!</source>
        <translation>Внимание! Папка пуста!</translation>
    </message>
    <message>
        <source>Warning! Records will be erased from key. Program will be closed. Please restart programm if nessesary</source>
        <translation>Внимание! Записи будут стёрты из ключа. Программа будет закрыта. При необходимости запустите её снова</translation>
    </message>
    <message>
        <source>The key&apos;s templates will be replaced by the default templates. Continue?</source>
        <translation>Шаблоны ключа будут заменены шаблонами по умолчанию. Продолжить?</translation>
    </message>
    <message>
        <source>Every record will be erased from the key&apos;s memory. Continue?</source>
        <translation>Все записи будут стёрты из памяти ключа. Продолжить?</translation>
    </message>
    <message>
        <source>The measurements of every record will be cleared. Continue?</source>
        <translation>Измерения во всех записях будут очищены. Продолжить?</translation>
    </message>
    <message>
        <source>Select a Directory for save records</source>
        <translation>Выберите папку для сохранения записей</translation>
    </message>
    <message>
        <source>Warning! These files are already in the folder and were not copied:</source>
        <translation>Внимание! Эти файлы уже есть в папке и не скопированы:</translation>
    </message>
    <message>
        <source>Warning! These files could not be copied:</source>
        <translation>Внимание! Не удалось скопировать файлы:</translation>
    </message>
    <message>
        <source>Warning! Templates could not be written on PC and were not sent!</source>
        <translation>Внимание! Шаблоны не записаны на ПК и не отправлены!</translation>
    </message>
    <message>
        <source>Warning! These files were not sent to the key:</source>
        <translation>Внимание! Эти файлы не отправлены в ключ:</translation>
    </message>
    <message>
        <source>Select a Directory for get records</source>
        <translation>Выберите папку с записями для загрузки</translation>
    </message>
    <message>
        <source>Select a Directory for save templates</source>
        <translation>Выберите папку для сохранения шаблонов</translation>
    </message>
    <message>
        <source>Warning! Templates could not be saved in the folder!</source>
        <translation>Внимание! Не удалось сохранить шаблоны в папку!</translation>
    </message>
    <message>
        <source>Select a Directory with templates</source>
        <translation>Выберите папку с шаблонами</translation>
    </message>
    <message>
        <source>Warning! The key&apos;s calibration has not been read: default templates need its nominal moment!</source>
        <translation>Внимание! Калибровка ключа не прочитана: для шаблонов по умолчанию нужен номинальный момент ключа!</translation>
    </message>
    <message>
        <source>Warning! Record %1 could not be read or written: clearing stopped there.</source>
        <translation>Внимание! Не удалось прочитать или записать запись %1: очистка на ней остановлена.</translation>
    </message>
    <message>
        <source>Warning! These records were cleared on PC but not sent to the key:</source>
        <translation>Внимание! Эти записи очищены на ПК, но не отправлены в ключ:</translation>
    </message>
    <message>
        <source>Warning! No key is connected: records were not erased!</source>
        <translation>Внимание! Ключ не подключён: записи не стёрты!</translation>
    </message>
</context>
<context>
    <name>cDefaultTemplates</name>
    <message>
        <source>object</source>
        <translation>объект</translation>
    </message>
    <message>
        <source>no</source>
        <translation>№</translation>
    </message>
    <message>
        <source>name</source>
        <translation>имя</translation>
    </message>
    <message>
        <source>unit</source>
        <translation>изделие</translation>
    </message>
    <message>
        <source>node</source>
        <translation>узел</translation>
    </message>
</context>
<context>
    <name>cDeviceSettings</name>
    <message>
        <source>Nm</source>
        <translation>Н·м</translation>
    </message>
    <message>
        <source>kgsm</source>
        <translation>кгс·м</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>hour</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>с</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
</context>
<context>
    <name>cExcelCopy</name>
    <message>
        <source>The spreadsheet copy was not made: &quot;Columns&quot; in settings.json names a results column &quot;%1&quot; that does not exist. A source is a column number or one of: %2.</source>
        <translation>Копия в электронную таблицу не сделана: в &quot;Columns&quot; файла settings.json указан несуществующий столбец результатов &quot;%1&quot;. Источник — номер столбца или одно из имён: %2.</translation>
    </message>
    <message>
        <source>(neither a number nor a name)</source>
        <translation>(не номер и не имя)</translation>
    </message>
</context>
<context>
    <name>cFileExchange</name>
    <message>
        <source>Not written to the key: %1</source>
        <translation>Не записано в ключ: %1</translation>
    </message>
    <message>
        <source>Got dir ../</source>
        <translation>Получена папка ../</translation>
    </message>
    <message>
        <source>Got file ../</source>
        <translation>Получен файл ../</translation>
    </message>
    <message>
        <source>Put file ../</source>
        <translation>Отправлен файл ../</translation>
    </message>
    <message>
        <source>File not written ../</source>
        <translation>Файл не записан ../</translation>
    </message>
</context>
<context>
    <name>cFirmwareUpdate</name>
    <message>
        <source>Check not started</source>
        <translation>Проверка не запущена</translation>
    </message>
    <message>
        <source>Key was found!</source>
        <translation>Ключ найден!</translation>
    </message>
    <message>
        <source>FW Downloading...</source>
        <translation>Загрузка ПО...</translation>
    </message>
    <message>
        <source>Can&apos;t download firmware!</source>
        <translation>Не удалось загрузить ПО!</translation>
    </message>
    <message>
        <source>FW downloaded</source>
        <translation>ПО загружено</translation>
    </message>
    <message>
        <source>Firmware check failed!</source>
        <translation>Проверка ПО не пройдена!</translation>
    </message>
    <message>
        <source>Flash prepare</source>
        <translation>Подготовка прошивки</translation>
    </message>
    <message>
        <source>Flash not started</source>
        <translation>Прошивка не запущена</translation>
    </message>
    <message>
        <source>Flashing firmware...</source>
        <translation>Прошивка ключа...</translation>
    </message>
    <message>
        <source>Flash finished OK!</source>
        <translation>Прошивка успешно завершена!</translation>
    </message>
    <message>
        <source>Warning! Flash NOT OK!</source>
        <translation>Внимание! Ошибка прошивки!</translation>
    </message>
    <message>
        <source>Firmware %1 verified</source>
        <translation>Прошивка %1 проверена</translation>
    </message>
    <message>
        <source>Firmware version %1
</source>
        <translation>Версия прошивки %1
</translation>
    </message>
    <message>
        <source>Firmware file cannot be written!</source>
        <translation>Файл прошивки не записывается!</translation>
    </message>
</context>
<context>
    <name>cIpListPanel</name>
    <message>
        <source>Please select IP address</source>
        <translation>Выберите IP-адрес</translation>
    </message>
    <message>
        <source>of PC in network:</source>
        <translation>ПК в сети:</translation>
    </message>
    <message>
        <source>Then double click mouse left button</source>
        <translation>Затем дважды щёлкните левой кнопкой мыши</translation>
    </message>
    <message>
        <source>for apply and restart</source>
        <translation>для применения и перезапуска</translation>
    </message>
    <message>
        <source>Select connection point</source>
        <translation>Выберите способ подключения</translation>
    </message>
    <message>
        <source>The address could not be saved in settings.ini. The program goes on with the previous address.</source>
        <translation>Не удалось сохранить адрес в settings.ini. Программа продолжит работу с прежним адресом.</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
</context>
<context>
    <name>cJsonParser</name>
    <message>
        <source>Warning! Invalid JSON...!</source>
        <translation>Внимание! Неверный JSON...!</translation>
    </message>
    <message>
        <source>Warning! JSON Document is not an object!</source>
        <translation>Внимание! Документ JSON не является объектом!</translation>
    </message>
</context>
<context>
    <name>cKeyConfiguration</name>
    <message>
        <source>Warning! The key name and operator name are too long for the key and were not written. Shorten them and apply again.</source>
        <translation>Внимание! Имя ключа и имя оператора слишком длинны для ключа и не записаны. Сократите их и примените снова.</translation>
    </message>
    <message>
        <source>Warning! The names of menu level %1 are too long for the key and were not written. Shorten them and apply again.</source>
        <translation>Внимание! Названия уровня меню %1 слишком длинны для ключа и не записаны. Сократите их и примените снова.</translation>
    </message>
</context>
<context>
    <name>cKeyStatusDisplay</name>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>Vuyavlena popytka vtorichnoi zanyajki na rezbovom soedinanii!</source>
        <translation>Vuyavlena popytka vtorichnoi zanyajki na rezbovom soedinanii!</translation>
    </message>
    <message>
        <source>Moment sensor have errors!</source>
        <translation>Ошибка датчика момента!</translation>
    </message>
    <message>
        <source>Bad Wi-Fi signal. Data maybe lost!</source>
        <translation>Слабый сигнал Wi-Fi. Возможна потеря данных!</translation>
    </message>
    <message>
        <source>Low battery charge. Data maybe lost!</source>
        <translation>Низкий заряд батареи. Возможна потеря данных!</translation>
    </message>
</context>
<context>
    <name>cLanguage</name>
    <message>
        <source>%1 takes %2, not &quot;%3&quot;</source>
        <translation>%1 принимает %2, а не «%3»</translation>
    </message>
</context>
<context>
    <name>cLeftMenu</name>
    <message>
        <source>Viewer</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Types</source>
        <translation>Шаблоны</translation>
    </message>
    <message>
        <source>Data Base</source>
        <translation>База данных</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Оператор</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Мастер</translation>
    </message>
    <message>
        <source>Metrolog</source>
        <translation>Метролог</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Архив</translation>
    </message>
</context>
<context>
    <name>cMeasuredValuesModel</name>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Moment</source>
        <translation>Момент</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
</context>
<context>
    <name>cOperationNumber</name>
    <message>
        <source>After change number press Enter for apply</source>
        <translation>Запись ищется, как только номер введён полностью</translation>
    </message>
</context>
<context>
    <name>cParametersPage</name>
    <message>
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Names and levels</source>
        <translation>Имена и уровни</translation>
    </message>
    <message>
        <source>Key settings</source>
        <translation>Настройки ключа</translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Единицы:</translation>
    </message>
    <message>
        <source>Power Off:</source>
        <translation>Выключение:</translation>
    </message>
    <message>
        <source>Display Off:</source>
        <translation>Откл. дисплея:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>Enable/disable</source>
        <translation>Вкл./выкл.</translation>
    </message>
    <message>
        <source>Sound incrise:</source>
        <translation>Усиление звука:</translation>
    </message>
    <message>
        <source>Wi-Fi net:</source>
        <translation>Сеть Wi-Fi:</translation>
    </message>
    <message>
        <source>OPC-UA сервер:</source>
        <translation>OPC-UA сервер:</translation>
    </message>
    <message>
        <source>Balance resistor:</source>
        <translation>Баланс. резистор:</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Версия ПО:</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Серийный номер:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Setup additional settings in key</source>
        <translation>Записать дополнительные настройки в ключ</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Дата и время</translation>
    </message>
    <message>
        <source>Clock Key</source>
        <translation>Часы ключа</translation>
    </message>
    <message>
        <source>Clock PC</source>
        <translation>Часы ПК</translation>
    </message>
    <message>
        <source>Syncronization</source>
        <translation>Синхронизация</translation>
    </message>
    <message>
        <source>Sent PC Date&amp;Time to key</source>
        <translation>Передать дату и время ПК в ключ</translation>
    </message>
    <message>
        <source>Wi-Fi settings of the key</source>
        <translation>Настройки Wi-Fi ключа</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP:</translation>
    </message>
    <message>
        <source>PC port:</source>
        <translation>Порт ПК:</translation>
    </message>
    <message>
        <source>WPA2 Enterprise:</source>
        <translation>WPA2 Enterprise:</translation>
    </message>
    <message>
        <source>User login:</source>
        <translation>Логин:</translation>
    </message>
    <message>
        <source>User password:</source>
        <translation>Пароль пользователя:</translation>
    </message>
    <message>
        <source>Show passwords</source>
        <translation>Показать пароли</translation>
    </message>
    <message>
        <source>Show or hide the passwords</source>
        <translation>Показать или скрыть пароли</translation>
    </message>
    <message>
        <source>Setup Wi-Fi settings in key</source>
        <translation>Записать настройки Wi-Fi в ключ</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>Имена</translation>
    </message>
    <message>
        <source>Key name:</source>
        <translation>Имя ключа:</translation>
    </message>
    <message>
        <source>Operator name:</source>
        <translation>Имя оператора:</translation>
    </message>
    <message>
        <source>Write the key and operator names to key</source>
        <translation>Записать имена ключа и оператора в ключ</translation>
    </message>
    <message>
        <source>Menu levels</source>
        <translation>Уровни меню</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Уровень</translation>
    </message>
    <message>
        <source>Top name</source>
        <translation>Верхняя строка</translation>
    </message>
    <message>
        <source>Bottom name</source>
        <translation>Нижняя строка</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активен</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Порядок</translation>
    </message>
    <message>
        <source>Shown as</source>
        <translation>Отображение</translation>
    </message>
    <message>
        <source>Write the menu levels to key</source>
        <translation>Записать уровни меню в ключ</translation>
    </message>
    <message>
        <source>The key&apos;s IP address must be four numbers from 0 to 255 separated by points.</source>
        <translation>IP-адрес ключа должен состоять из четырёх чисел от 0 до 255, разделённых точками.</translation>
    </message>
    <message>
        <source>The PC port must be from %1 to %2.</source>
        <translation>Порт ПК должен быть от %1 до %2.</translation>
    </message>
    <message>
        <source>The key settings were not sent to the key.</source>
        <translation>Настройки ключа не отправлены в ключ.</translation>
    </message>
    <message>
        <source>The date and time were not sent to the key.</source>
        <translation>Дата и время не отправлены в ключ.</translation>
    </message>
    <message>
        <source>The Wi-Fi settings were not sent to the key.</source>
        <translation>Настройки Wi-Fi не отправлены в ключ.</translation>
    </message>
    <message>
        <source>Hide passwords</source>
        <translation>Скрыть пароли</translation>
    </message>
</context>
<context>
    <name>cPopupHost</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>ЗАКРЫТЬ</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ожидание</translation>
    </message>
</context>
<context>
    <name>cProductNumberFrame</name>
    <message>
        <source>Product number of the record</source>
        <translation>Номер изделия в записи</translation>
    </message>
    <message>
        <source>Product number:</source>
        <translation>Номер изделия:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Product number</source>
        <translation>Номер изделия</translation>
    </message>
</context>
<context>
    <name>cRecord</name>
    <message>
        <source>not init</source>
        <translation>не задано</translation>
    </message>
</context>
<context>
    <name>cRecordEditor</name>
    <message>
        <source>Record is exist. You can edit this record.</source>
        <translation>Запись существует. Её можно изменить.</translation>
    </message>
    <message>
        <source>Record don&apos;t exist. You can create NEW record.</source>
        <translation>Записи нет. Можно создать НОВУЮ запись.</translation>
    </message>
    <message>
        <source>Attention! After edition record, count of measured moments will be erased!</source>
        <translation>Внимание! После изменения записи измеренные моменты будут стёрты!</translation>
    </message>
    <message>
        <source>Attention! Current record will be deleted!</source>
        <translation>Внимание! Текущая запись будет удалена!</translation>
    </message>
    <message>
        <source>Current record consist not enabled template</source>
        <translation>Текущая запись содержит отключённый шаблон</translation>
    </message>
    <message>
        <source>Record is not saved! The record file cannot be written on PC.</source>
        <translation>Запись не сохранена! Не удаётся записать файл записи на ПК.</translation>
    </message>
    <message>
        <source>Record is saved on PC, but it cannot be sent to KEY!</source>
        <translation>Запись сохранена на ПК, но её не удаётся отправить в КЛЮЧ!</translation>
    </message>
    <message>
        <source>Record is not deleted! The request cannot be sent to KEY.</source>
        <translation>Запись не удалена! Не удаётся отправить запрос в КЛЮЧ.</translation>
    </message>
    <message>
        <source>Create this new record on the key?</source>
        <translation>Создать эту новую запись в ключе?</translation>
    </message>
</context>
<context>
    <name>cRecordList</name>
    <message>
        <source>Finished:</source>
        <translation>Выполнено:</translation>
    </message>
    <message>
        <source>Record Number</source>
        <translation>Номер записи</translation>
    </message>
    <message>
        <source> pcs)</source>
        <translation> шт.)</translation>
    </message>
</context>
<context>
    <name>cRecordPage</name>
    <message>
        <source>F.I.O.</source>
        <translation>Ф.И.О.</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Колесо</translation>
    </message>
    <message>
        <source>Operation Number</source>
        <translation>Номер операции</translation>
    </message>
    <message>
        <source>Assembly unit</source>
        <translation>Сборочный узел</translation>
    </message>
    <message>
        <source>Current number of record</source>
        <translation>Текущий номер записи</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Add new record to KEY</source>
        <translation>Добавить новую запись в КЛЮЧ</translation>
    </message>
    <message>
        <source>Edit current</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Edit current record and save it to KEY</source>
        <translation>Изменить текущую запись и сохранить в КЛЮЧ</translation>
    </message>
    <message>
        <source>Delete current</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete current record from KEY</source>
        <translation>Удалить текущую запись из КЛЮЧА</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Measure algorithm</source>
        <translation>Алгоритм измерения</translation>
    </message>
</context>
<context>
    <name>cRecordParameters</name>
    <message>
        <source>Low Moment</source>
        <translation>Мин. момент</translation>
    </message>
    <message>
        <source>Low moment range</source>
        <translation>Нижняя граница момента</translation>
    </message>
    <message>
        <source>High Moment</source>
        <translation>Макс. момент</translation>
    </message>
    <message>
        <source>High moment range</source>
        <translation>Верхняя граница момента</translation>
    </message>
    <message>
        <source>Limit Moment</source>
        <translation>Предельный момент</translation>
    </message>
    <message>
        <source>Stop measure moment</source>
        <translation>Момент окончания измерения</translation>
    </message>
    <message>
        <source>Low Angle</source>
        <translation>Мин. угол</translation>
    </message>
    <message>
        <source>Low angle range</source>
        <translation>Нижняя граница угла</translation>
    </message>
    <message>
        <source>Start Angle</source>
        <translation>Начальный угол</translation>
    </message>
    <message>
        <source>Start angle</source>
        <translation>Начальный угол</translation>
    </message>
    <message>
        <source>High Angle</source>
        <translation>Макс. угол</translation>
    </message>
    <message>
        <source>High angle range</source>
        <translation>Верхняя граница угла</translation>
    </message>
    <message>
        <source>Limit Angle</source>
        <translation>Предельный угол</translation>
    </message>
    <message>
        <source>Stop measure angle</source>
        <translation>Угол окончания измерения</translation>
    </message>
    <message>
        <source>Start Moment</source>
        <translation>Начальный момент</translation>
    </message>
    <message>
        <source>Moment of start angle measure</source>
        <translation>Момент начала отсчёта угла</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Nessenary angle of rotation</source>
        <translation>Требуемый угол поворота</translation>
    </message>
    <message>
        <source>Angle Increment</source>
        <translation>Приращение угла</translation>
    </message>
    <message>
        <source>Step angle increment</source>
        <translation>Шаг приращения угла</translation>
    </message>
    <message>
        <source>Pitch Step</source>
        <translation>Шаг резьбы</translation>
    </message>
    <message>
        <source>Pitch Step of connection</source>
        <translation>Шаг резьбы соединения</translation>
    </message>
    <message>
        <source>Head Size</source>
        <translation>Размер головки</translation>
    </message>
    <message>
        <source>Head Size on current page, mm</source>
        <translation>Размер головки на текущей странице, мм</translation>
    </message>
    <message>
        <source>Tolal number of bolts</source>
        <translation>Общее число болтов</translation>
    </message>
    <message>
        <source>Full cells count</source>
        <translation>Число заполненных ячеек</translation>
    </message>
    <message>
        <source>Number of finished bolts</source>
        <translation>Число затянутых болтов</translation>
    </message>
</context>
<context>
    <name>cRecordPdf</name>
    <message>
        <source>Tightening report</source>
        <translation>Протокол затяжки</translation>
    </message>
    <message>
        <source>Record %1</source>
        <translation>Запись %1</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Оператор</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Колесо</translation>
    </message>
    <message>
        <source>Assembly unit</source>
        <translation>Сборочный узел</translation>
    </message>
    <message>
        <source>Operation number</source>
        <translation>Номер операции</translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation>Алгоритм</translation>
    </message>
    <message>
        <source>Moment limits</source>
        <translation>Пределы момента</translation>
    </message>
    <message>
        <source>Angle limits</source>
        <translation>Пределы угла</translation>
    </message>
    <message>
        <source>Bolts measured</source>
        <translation>Измерено болтов</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>%1 OK, %2 NG</source>
        <translation>%1 OK, %2 NG</translation>
    </message>
    <message>
        <source>Product number</source>
        <translation>Номер изделия</translation>
    </message>
    <message>
        <source>Moments of the bolts against the limits, %1</source>
        <translation>Моменты болтов относительно пределов, %1</translation>
    </message>
    <message>
        <source>upper limit</source>
        <translation>верхний предел</translation>
    </message>
    <message>
        <source>lower limit</source>
        <translation>нижний предел</translation>
    </message>
    <message>
        <source>Bolt</source>
        <translation>Болт</translation>
    </message>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Дата и время</translation>
    </message>
    <message>
        <source>Moment, %1</source>
        <translation>Момент, %1</translation>
    </message>
    <message>
        <source>Angle, gradus</source>
        <translation>Угол, град.</translation>
    </message>
    <message>
        <source>Corrected defect, %1</source>
        <translation>Исправленный брак, %1</translation>
    </message>
    <message>
        <source>Result OK/NG</source>
        <translation>Результат OK/NG</translation>
    </message>
    <message>
        <source>Controller:</source>
        <translation>Контролёр:</translation>
    </message>
    <message>
        <source>(sign)</source>
        <translation>(подпись)</translation>
    </message>
    <message>
        <source>(name)</source>
        <translation>(Ф.И.О.)</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Страница %1 из %2</translation>
    </message>
    <message>
        <source>There is no record for the PDF report.</source>
        <translation>Нет записей для отчёта PDF.</translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation>Файл %1 не удаётся записать.</translation>
    </message>
</context>
<context>
    <name>cRecordReport</name>
    <message>
        <source>report</source>
        <translation>отчёт</translation>
    </message>
    <message>
        <source>Report was saved with filename: </source>
        <translation>Отчёт сохранён в файл: </translation>
    </message>
    <message>
        <source>normal</source>
        <translation>норма</translation>
    </message>
    <message>
        <source>deffect</source>
        <translation>брак</translation>
    </message>
    <message>
        <source>Empty Report can&apos;t be save!</source>
        <translation>Пустой отчёт нельзя сохранить!</translation>
    </message>
    <message>
        <source>Warning! Excel Template NOT found!</source>
        <translation>Внимание! Шаблон Excel НЕ найден!</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>пусто</translation>
    </message>
    <message>
        <source>time</source>
        <translation>время</translation>
    </message>
    <message>
        <source>Moment Value, kgsm</source>
        <translation>Момент, кгс·м</translation>
    </message>
    <message>
        <source>kgsm</source>
        <translation>кгс·м</translation>
    </message>
</context>
<context>
    <name>cReportActions</name>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Empty Report can&apos;t be save!</source>
        <translation>Пустой отчёт нельзя сохранить!</translation>
    </message>
    <message>
        <source>Save PDF Report</source>
        <translation>Сохранить отчёт PDF</translation>
    </message>
    <message>
        <source>PDF Report (*.pdf);;All Files (*)</source>
        <translation>Отчёт PDF (*.pdf);;Все файлы (*)</translation>
    </message>
    <message>
        <source>The record %1 cannot be read.</source>
        <translation>Запись %1 не удаётся прочитать.</translation>
    </message>
    <message>
        <source>The PDF report was saved to %1</source>
        <translation>Отчёт PDF сохранён в файл %1</translation>
    </message>
    <message>
        <source>No program could be started to open the report %1</source>
        <translation>Не удалось запустить программу для открытия отчёта %1</translation>
    </message>
</context>
<context>
    <name>cResultsLevels</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Cancel to make report</source>
        <translation>Отменить создание отчёта</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Select elements for make report</source>
        <translation>Выберите элементы для отчёта</translation>
    </message>
</context>
<context>
    <name>cResultsModel</name>
    <message>
        <source>kgsm</source>
        <translation>кгс·м</translation>
    </message>
    <message>
        <source>Nm</source>
        <translation>Н·м</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source> - name</source>
        <translation> - название</translation>
    </message>
    <message>
        <source> - comment</source>
        <translation> - комментарий</translation>
    </message>
    <message>
        <source>Product number</source>
        <translation>Номер изделия</translation>
    </message>
    <message>
        <source>Static moment, </source>
        <translation>Статический момент, </translation>
    </message>
    <message>
        <source>Connection number</source>
        <translation>Номер соединения</translation>
    </message>
    <message>
        <source>Total connections</source>
        <translation>Всего соединений</translation>
    </message>
    <message>
        <source>Control result, </source>
        <translation>Результат контроля, </translation>
    </message>
    <message>
        <source>Angle ranges, gradus</source>
        <translation>Границы угла, град.</translation>
    </message>
    <message>
        <source>Angle, gradus</source>
        <translation>Угол, град.</translation>
    </message>
    <message>
        <source>Result OK/NG</source>
        <translation>Результат OK/NG</translation>
    </message>
    <message>
        <source>Corrected Deffect, </source>
        <translation>Исправленный брак, </translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Примечания</translation>
    </message>
</context>
<context>
    <name>cResultsPage</name>
    <message>
        <source>Save Report</source>
        <translation>Сохранить отчёт</translation>
    </message>
    <message>
        <source>Save Report to file</source>
        <translation>Сохранить отчёт в файл</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Оператор</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Колесо</translation>
    </message>
    <message>
        <source>Operation number</source>
        <translation>Номер операции</translation>
    </message>
    <message>
        <source>Assembly unit</source>
        <translation>Сборочный узел</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Результаты</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Measured</source>
        <translation>Измерено</translation>
    </message>
    <message>
        <source>Bolts</source>
        <translation>Болтов</translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation>Алгоритм</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>Контролёр</translation>
    </message>
    <message>
        <source>Report name</source>
        <translation>Имя отчёта</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>Spreadsheet report of the record on show</source>
        <translation>Отчёт Excel по показанной записи</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>Открыть отчёт</translation>
    </message>
    <message>
        <source>Save PDF</source>
        <translation>Сохранить PDF</translation>
    </message>
    <message>
        <source>Save the records of the results as a PDF report</source>
        <translation>Сохранить записи результатов в отчёт PDF</translation>
    </message>
    <message>
        <source>No record for this choice</source>
        <translation>Нет записи для этого выбора</translation>
    </message>
    <message>
        <source>Clear measurements</source>
        <translation>Очистить измерения</translation>
    </message>
    <message>
        <source>Clear the measurements of the record on show</source>
        <translation>Очистить измерения показанной записи</translation>
    </message>
    <message>
        <source>Scroll back</source>
        <translation>Прокрутить назад</translation>
    </message>
    <message>
        <source>Scroll on</source>
        <translation>Прокрутить вперёд</translation>
    </message>
    <message>
        <source>Clear the measurements of the selected record</source>
        <translation>Очистить измерения выбранной записи</translation>
    </message>
    <message>
        <source>Warning! No record is selected.</source>
        <translation>Внимание! Запись не выбрана.</translation>
    </message>
    <message>
        <source>The measurements of record %1 will be cleared. Continue?</source>
        <translation>Измерения записи %1 будут удалены. Продолжить?</translation>
    </message>
    <message>
        <source>Warning! Record %1 could not be read or written.</source>
        <translation>Внимание! Запись %1 не удалось прочитать или записать.</translation>
    </message>
    <message>
        <source>Warning! Record %1 was cleared on PC but not sent to the key.</source>
        <translation>Внимание! Запись %1 очищена на ПК, но не отправлена в ключ.</translation>
    </message>
</context>
<context>
    <name>cServiceFilesPanel</name>
    <message>
        <source>Load files into key directory</source>
        <translation>Загрузить файлы в папку ключа</translation>
    </message>
    <message>
        <source>Get key directory to PC</source>
        <translation>Получить папку ключа на ПК</translation>
    </message>
    <message>
        <source>Key directory for uploads:</source>
        <translation>Папка ключа для записи:</translation>
    </message>
    <message>
        <source>Key directory for downloads:</source>
        <translation>Папка ключа для чтения:</translation>
    </message>
    <message>
        <source>Warning! Key directory must be a plain directory name, without a path!</source>
        <translation>Внимание! Укажите только имя папки ключа, без пути!</translation>
    </message>
    <message>
        <source>Load Files</source>
        <translation>Загрузить файлы</translation>
    </message>
    <message>
        <source>File (*.*);;All Files (*)</source>
        <translation>Файл (*.*);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Warning! These files were not sent to the key:</source>
        <translation>Внимание! Эти файлы не отправлены в ключ:</translation>
    </message>
</context>
<context>
    <name>cSwitcher</name>
    <message>
        <source>Enter period of getting moment values (mSec)</source>
        <translation>Введите период чтения момента (мс)</translation>
    </message>
</context>
<context>
    <name>cTemplateJson</name>
    <message>
        <source>Warning! Template in JSON format not found!</source>
        <translation>Внимание! Шаблон в формате JSON не найден!</translation>
    </message>
    <message>
        <source>Warning! Template in JSON format not opened!</source>
        <translation>Внимание! Шаблон в формате JSON не открыт!</translation>
    </message>
    <message>
        <source>Warning! %1, entry %2 &quot;%3&quot;: the algorithm %4 is not a code from 0 to 10. Nothing was imported.</source>
        <translation>Внимание! %1, элемент %2 «%3»: алгоритм %4 не является кодом от 0 до 10. Ничего не загружено.</translation>
    </message>
</context>
<context>
    <name>cTemplatesPage</name>
    <message>
        <source>Operators</source>
        <translation>Операторы</translation>
    </message>
    <message>
        <source>Wheels</source>
        <translation>Колёса</translation>
    </message>
    <message>
        <source>Assembly units</source>
        <translation>Сборочные узлы</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>Фамилия</translation>
    </message>
    <message>
        <source>First name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Patronymic</source>
        <translation>Отчество</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Колесо</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Наименование</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Write the templates of this tab to KEY</source>
        <translation>Записать шаблоны этой вкладки в КЛЮЧ</translation>
    </message>
    <message>
        <source>Get from JSON</source>
        <translation>Загрузить из JSON</translation>
    </message>
    <message>
        <source>Read the templates of this tab from a JSON file</source>
        <translation>Прочитать шаблоны этой вкладки из файла JSON</translation>
    </message>
    <message>
        <source>Type text here</source>
        <translation>Введите текст</translation>
    </message>
    <message>
        <source>Find a template by the beginning of its text</source>
        <translation>Поиск шаблона по началу текста</translation>
    </message>
    <message>
        <source>Enable/disable</source>
        <translation>Вкл./выкл.</translation>
    </message>
    <message>
        <source>Select a Directory with JSON templates</source>
        <translation>Выберите папку с шаблонами JSON</translation>
    </message>
</context>
<context>
    <name>cUsbLink</name>
    <message>
        <source>N/A</source>
        <translation>Н/Д</translation>
    </message>
</context>
<context>
    <name>cVersionChecker</name>
    <message>
        <source>Внимание! Функция не поддерживается. Обновите встроенное ПО ключа</source>
        <translation>Внимание! Функция не поддерживается. Обновите встроенное ПО ключа</translation>
    </message>
    <message>
        <source>Текущая версия ПО ключа: (%1)
Минимальная версия: (%2)</source>
        <translation>Текущая версия ПО ключа: (%1)
Минимальная версия: (%2)</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>Функция не доступна для данного пользователя!</source>
        <translation>Функция не доступна для данного пользователя!</translation>
    </message>
</context>
<context>
    <name>cWindowPages</name>
    <message>
        <source>Upgrade</source>
        <translation>Обновление</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Select elements for make report</source>
        <translation>Выберите элементы для отчёта</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Сохранить отчёт</translation>
    </message>
    <message>
        <source>Save Report to file</source>
        <translation>Сохранить отчёт в файл</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Special key settings</source>
        <translation>Специальные настройки ключа</translation>
    </message>
    <message>
        <source>Type text here</source>
        <translation>Введите текст</translation>
    </message>
    <message>
        <source>Version PC: </source>
        <translation>Версия ПО ПК: </translation>
    </message>
    <message>
        <source>ADC zero: %1</source>
        <translation>Ноль АЦП: %1</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Back to main screen</source>
        <translation>Назад на главный экран</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Save PDF</source>
        <translation>Сохранить PDF</translation>
    </message>
    <message>
        <source>Save the records of the results as a PDF report</source>
        <translation>Сохранить записи результатов в отчёт PDF</translation>
    </message>
    <message>
        <source>The firmware %1 is older than the key&apos;s %2. Flash the older firmware?</source>
        <translation>Прошивка %1 старее прошивки ключа %2. Записать более старую прошивку?</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Key connected over %1</source>
        <translation>Ключ подключён по %1</translation>
    </message>
    <message>
        <source>Connected to %1 over %2</source>
        <translation>Подключён ключ %1 по %2</translation>
    </message>
    <message>
        <source>Archive: %1 entries added</source>
        <translation>Архив: добавлено записей: %1</translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation>Архив: %1</translation>
    </message>
</context>
<context>
    <name>cWorkbook</name>
    <message>
        <source>%1 is not a workbook: %2 is missing or damaged.</source>
        <translation>%1 не является книгой Excel: %2 отсутствует или повреждён.</translation>
    </message>
    <message>
        <source>Workbook %1 has no sheet &quot;%2&quot;.</source>
        <translation>В книге %1 нет листа &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Workbook %1 has no sheet number %2: it has %3.</source>
        <translation>В книге %1 нет листа номер %2: всего листов %3.</translation>
    </message>
    <message>
        <source>Workbook %1 cannot be written: no workbook is open.</source>
        <translation>Не удаётся записать книгу %1: книга не открыта.</translation>
    </message>
    <message>
        <source>Workbook %1 is damaged: %2 cannot be read (%3).</source>
        <translation>Книга %1 повреждена: не удаётся прочитать %2 (%3).</translation>
    </message>
</context>
<context>
    <name>cXlsxPackage</name>
    <message>
        <source>Workbook %1 not found.</source>
        <translation>Книга %1 не найдена.</translation>
    </message>
    <message>
        <source>Workbook %1 is too large.</source>
        <translation>Книга %1 слишком велика.</translation>
    </message>
    <message>
        <source>Workbook %1 cannot be read.</source>
        <translation>Не удаётся прочитать книгу %1.</translation>
    </message>
    <message>
        <source>%1 is not a workbook: it is not a zip file.</source>
        <translation>%1 не является книгой Excel: это не zip-файл.</translation>
    </message>
    <message>
        <source>Workbook %1 is damaged: %2 cannot be unpacked.</source>
        <translation>Книга %1 повреждена: не удаётся распаковать %2.</translation>
    </message>
    <message>
        <source>Workbook %1 is damaged: its zip directory cannot be read.</source>
        <translation>Книга %1 повреждена: не удаётся прочитать оглавление zip.</translation>
    </message>
    <message>
        <source>Workbook %1 cannot be written.</source>
        <translation>Не удаётся записать книгу %1.</translation>
    </message>
</context>
</TS>

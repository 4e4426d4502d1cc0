#pragma once
// The texts of the key's three template lists, looked up by the indices a record
// carries: operators (10 three-part names), wheels (50 texts) and assembly units (100
// three-part names). An index or part outside a list gives that list's fixed error
// text. Record lists and reports read names through here; the templates' loader
// fills it.

#include <QString>

#include <array>

class cTemplateTexts
{
public:
    static constexpr int OPERATOR_COUNT = 10;
    static constexpr int WHEEL_COUNT = 50;
    static constexpr int ASSEMBLY_COUNT = 100;
    static constexpr int NAME_PARTS = 3;          // Text1, Text2, Text3

    static constexpr const char* OPERATOR_ERROR = "error FIO";
    static constexpr const char* WHEEL_ERROR = "error WHEEL";
    static constexpr const char* ASSEMBLY_ERROR = "error UZEL";

    // Out-of-range indices are ignored.
    void SetOperator(int aIndex, const QString& aText1, const QString& aText2, const QString& aText3);
    void SetWheel(int aIndex, const QString& aText);
    void SetAssembly(int aIndex, const QString& aText1, const QString& aText2, const QString& aText3);
    // Every text empty again.
    void Clear();

    // Text1, Text2 or Text3 (aPart 0-2) of operator aIndex (0-9), else "error FIO".
    QString OperatorText(int aIndex, int aPart) const;
    // The text of wheel aIndex (0-49) with aPart 0, else "error WHEEL".
    QString WheelText(int aIndex, int aPart = 0) const;
    // Text1, Text2 or Text3 (aPart 0-2) of assembly unit aIndex (0-99), else "error UZEL".
    QString AssemblyText(int aIndex, int aPart) const;

    // The full names: the three parts joined by single spaces.
    QString OperatorName(int aIndex) const;
    QString AssemblyName(int aIndex) const;

private:
    using Name = std::array<QString, NAME_PARTS>;
    std::array<Name, OPERATOR_COUNT> iOperators;
    std::array<QString, WHEEL_COUNT> iWheels;
    std::array<Name, ASSEMBLY_COUNT> iAssemblies;
};

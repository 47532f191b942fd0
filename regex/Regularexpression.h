#pragma once

// The published face of the regular-expression component: its settings as Qt properties, so
// they can be read and written by name (the option sets as flags, "CharacterClasses|Normal";
// the strings as byte arrays, so every byte survives). It adds no state; the events stay the
// std::function members of the base.

#include "regex/Regularexpressioncustom.h"

#include <QByteArray>

namespace RegexComponent
{

class RegularExpression : public RegularExpressionCustom
{
    Q_OBJECT
    Q_PROPERTY(RegexComponent::RegularExpressionCustom::MatchSet MatchOptions READ matchOptions
            WRITE SetMatches)
    Q_PROPERTY(RegexComponent::RegularExpressionCustom::OptionSet ExpressionOptions READ
            expressionOptions WRITE SetOptions)
    Q_PROPERTY(QByteArray Expression READ expressionBytes WRITE setExpressionBytes)
    Q_PROPERTY(QByteArray FormatString READ formatStringBytes WRITE setFormatStringBytes)
    Q_PROPERTY(bool DirectoryRecursion READ directoryRecursion WRITE setDirectoryRecursion)
    Q_PROPERTY(bool MergeCopy READ mergeCopy WRITE setMergeCopy)
    Q_PROPERTY(QByteArray StringToMatch READ stringToMatchBytes WRITE setStringToMatchBytes)
    Q_PROPERTY(QByteArray FilesToMatch READ filesToMatchBytes WRITE setFilesToMatchBytes)
    Q_PROPERTY(QByteArray SaveExtension READ saveExtensionBytes WRITE setSaveExtensionBytes)
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    explicit RegularExpression(QObject *Owner = nullptr);
    // Takes the source's parent as its own (see RegularExpressionCustom).
    RegularExpression(const RegularExpression &other);
    RegularExpression &operator=(const RegularExpression &other);
    bool operator==(const RegularExpression &other) const;
    ~RegularExpression() override;

    QByteArray expressionBytes() const { return bytes(GetExpression()); }
    void setExpressionBytes(const QByteArray &text) { SetExpression(text.toStdString()); }
    QByteArray formatStringBytes() const { return bytes(GetFormatString()); }
    void setFormatStringBytes(const QByteArray &text) { SetFormatString(text.toStdString()); }
    QByteArray stringToMatchBytes() const { return bytes(GetStringToMatch()); }
    void setStringToMatchBytes(const QByteArray &text) { SetStringToMatch(text.toStdString()); }
    QByteArray filesToMatchBytes() const { return bytes(GetFilesToMatch()); }
    void setFilesToMatchBytes(const QByteArray &text) { SetFilesToMatch(text.toStdString()); }
    QByteArray saveExtensionBytes() const { return bytes(GetSaveExtension()); }
    void setSaveExtensionBytes(const QByteArray &text) { SetSaveExtension(text.toStdString()); }

private:
    static QByteArray bytes(const std::string &text)
    {
        return QByteArray(text.data(), qsizetype(text.size()));
    }
};

} // namespace RegexComponent

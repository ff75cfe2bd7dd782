#pragma once
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InternetEntity/InternetRecordKind.h"

// One saved form value, or a whole form-values file when isFileType is set.
// The value is private: it is shown, never logged.
class FormValueEntity : public FileEntity {
public:
    static std::shared_ptr<FormValueEntity> create() { return std::make_shared<FormValueEntity>(); }
    int kind() const override { return InternetRecordKind::FormValueEntity; }
    bool isKindOf(int k) const override { return k == InternetRecordKind::FormValueEntity || FileEntity::isKindOf(k); }

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& v) { m_identifier = v; }
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& v) { m_fieldName = v; }
    QString formValue() const { return m_formValue; }
    void setFormValue(const QString& v) { m_formValue = v; }
    bool isFileType() const { return m_isFileType; }
    void setIsFileType(bool v) { m_isFileType = v; }

private:
    QString m_identifier;
    QString m_fieldName;
    QString m_formValue;
    bool m_isFileType = false;
};

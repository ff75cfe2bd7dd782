/*
 * Plain record of a saved login, made of text fields that start empty and change only through
 * their setters. It does no parsing or checking, so whoever fills it decides what each field
 * holds.
 */
#pragma once
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InternetEntity/InternetRecordKind.h"

// One saved login. Only where and for whom it was saved is kept: the stored
// password is never read, so passwordsValue stays empty.
class SavedPasswordsEntity : public FileEntity {
public:
    static std::shared_ptr<SavedPasswordsEntity> create() { return std::make_shared<SavedPasswordsEntity>(); }
    int kind() const override { return InternetRecordKind::SavedPasswordsEntity; }
    // Answers for 1204 and then for whatever FileEntity accepts; compare kind() instead when only
    // the exact class will do.
    bool isKindOf(int k) const override
    {
        return k == InternetRecordKind::SavedPasswordsEntity || FileEntity::isKindOf(k);
    }

    // The getters return QString by value; Qt shares the text until one side changes it, so the
    // copy is cheap and later edits to it don't reach the record.
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& v) { m_identifier = v; }
    QString originUrl() const { return m_originUrl; }
    void setOriginUrl(const QString& v) { m_originUrl = v; }
    QString actionUrl() const { return m_actionUrl; }
    void setActionUrl(const QString& v) { m_actionUrl = v; }
    QString userNameEle() const { return m_userNameEle; }
    void setUserNameEle(const QString& v) { m_userNameEle = v; }
    QString userNameValue() const { return m_userNameValue; }
    void setUserNameValue(const QString& v) { m_userNameValue = v; }
    QString passwordsEle() const { return m_passwordsEle; }
    void setPasswordsEle(const QString& v) { m_passwordsEle = v; }
    QString passwordsValue() const { return m_passwordsValue; }
    void setPasswordsValue(const QString& v) { m_passwordsValue = v; }
    QString singonRealm() const { return m_singonRealm; }
    void setSingonRealm(const QString& v) { m_singonRealm = v; }

private:
    QString m_identifier;
    QString m_originUrl;
    QString m_actionUrl;
    QString m_userNameEle;
    QString m_userNameValue;
    QString m_passwordsEle;
    QString m_passwordsValue;
    QString m_singonRealm;
};

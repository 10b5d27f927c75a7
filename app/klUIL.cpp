/*
 * Keeps each language's texts in a fixed array indexed by id and serves them from the table at
 * intUILIndex. While objUILs is null the free functions yield an empty text.
 */
#include "app/klUIL.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"

void TklUIL::setName(const QString& Value)
{
    if (Value != m_name)
        m_name = Trim(Value);
}

QString TklUIL::getUIT(int Id) const
{
    if (CheckIndex(Id, 0, UIL_MaxId, QStringLiteral("UIL.getUIT")))
        return QString();
    return Trim(m_texts[size_t(Id)]);
}

void TklUIL::setUIT(int Id, const QString& Text)
{
    if (CheckIndex(Id, 0, UIL_MaxId, QStringLiteral("UIL.setUIT")))
        return;
    if (Text != m_texts[size_t(Id)])
        m_texts[size_t(Id)] = Trim(Text);
}

TklUILs::TklUILs()
{
    // m_count stays 0 with item 0 present: it is the last index, not the size.
    m_items.push_back(std::make_unique<TklUIL>());
}

TklUILs::~TklUILs()
{
    while (m_items.size() > 1)
        m_items.pop_back();
    m_count = 0;
}

TklUIL* TklUILs::getItems(int Index) const
{
    return CheckedItem(m_items, Index, m_count, QStringLiteral("UIL.getItems")).get();
}

QString getUIT(int Id)
{
    if (!objUILs)
        return QString();
    return objUILs->getItems(intUILIndex)->getUIT(Id);
}

QString UILTextOrEmpty(int Id)
{
    // Both ranges are tested first, so the lookups below meet no bad index and show no box.
    if (!objUILs || Id < 0 || Id > UIL_MaxId || OutOfRange(intUILIndex, 0, objUILs->Count()))
        return QString();
    return objUILs->getItems(intUILIndex)->getUIT(Id);
}

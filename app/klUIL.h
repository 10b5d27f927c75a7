#pragma once
// The text catalogue: every text the user sees is fetched by its numeric id
// at the moment of use. One table (English) exists.
#include <QString>
#include <array>
#include <memory>
#include <vector>

constexpr int UIL_MaxId = 2588;

// The texts of one language.
class TklUIL {
public:
    TklUIL() = default;
    QString Name() const { return m_name; }
    void setName(const QString& Value);
    // The text of Id, trimmed; an id outside 0..UIL_MaxId shows the index box and yields "".
    QString getUIT(int Id) const;
    // Stores Text trimmed when it differs from the stored text.
    void setUIT(int Id, const QString& Text);
private:
    QString m_name;
    std::array<QString, UIL_MaxId + 1> m_texts;
};

// The list of tables; item 0 is the English table.
class TklUILs {
public:
    TklUILs();
    ~TklUILs();
    TklUILs(const TklUILs&) = delete;
    TklUILs& operator=(const TklUILs&) = delete;
    int Count() const { return m_count; }
    // Table Index; a bad index shows the index box and yields item 0.
    TklUIL* getItems(int Index) const;
private:
    int m_count = 0;
    std::vector<std::unique_ptr<TklUIL>> m_items;
};

// The text of Id in the active language (objUILs, intUILIndex).
QString getUIT(int Id);
// The same without any box: "" when the catalogue does not exist yet or the id is bad.
QString UILTextOrEmpty(int Id);

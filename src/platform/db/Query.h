#pragma once
// Query texts built from condition text and bound values:
//   dbQuery q; q = "member=", memberRef, "order by", kavorTDateTime::descent("transDate");
// A text appended right after condition text is bound as a string parameter;
// a text appended after a bound value is more condition text. Values given as
// lvalues are read from their variables each time the query runs.
#include "platform/db/Types.h"

#include <string>
#include <string_view>
#include <vector>

struct dbQueryElement {
    enum Kind { Text, Int, Real, String, Ref };
    Kind kind = Text;
    std::string text;  // condition text, or a copied string value
    long long intValue = 0;
    double realValue = 0;
    const int* intPtr = nullptr;
    const double* realPtr = nullptr;
    const std::string* stringPtr = nullptr;
    const oid_t* refPtr = nullptr;

    long long intNow() const { return intPtr ? *intPtr : intValue; }
    double realNow() const { return realPtr ? *realPtr : realValue; }
    const std::string& stringNow() const { return stringPtr ? *stringPtr : text; }
    long long refNow() const { return refPtr ? *refPtr : intValue; }
};

// A piece of query (for instance a date field's period test) that can start
// a query or be appended to one.
class dbQueryExpression {
public:
    std::vector<dbQueryElement> elements;

    dbQueryExpression& text(const std::string& t);
    dbQueryExpression& realRef(const double& v);
};

class dbQuery {
public:
    dbQuery() = default;
    dbQuery(const char* condition) { *this = condition; }  // NOLINT
    dbQuery(const dbQuery&) = default;
    dbQuery& operator=(const dbQuery&) = default;

    dbQuery& operator=(const char* condition);
    dbQuery& operator=(const dbQueryExpression& e);
    void reset();

    dbQuery& append(const char* text);
    dbQuery& append(const std::string& value);  // a string parameter (copied)
    dbQuery& appendRef(const std::string& value);  // a string parameter read when run
    dbQuery& append(const dbQueryExpression& e);
    dbQuery& appendInt(long long v);
    dbQuery& appendInt(const int& v, bool byReference);
    dbQuery& appendReal(double v);
    dbQuery& appendReal(const double& v, bool byReference);
    dbQuery& appendRef(oid_t v);
    dbQuery& appendRef(const oid_t& v, bool byReference);

    const std::vector<dbQueryElement>& getElements() const { return elements; }
    // The condition text with "?" and a kind letter for every bound value (for messages).
    std::string shape() const;

private:
    std::vector<dbQueryElement> elements;
    bool lastWasText = false;
};

// Typed text as a like pattern that matches it literally: '%', '_' and the
// escape character '\' are escaped (every like takes '\' as its escape).
std::string dbLikeLiteral(std::string_view typed);
// A like pattern matching any text that contains the typed text.
std::string dbLikeContaining(std::string_view typed);

dbQuery& operator,(dbQuery& q, const char* text);
dbQuery& operator,(dbQuery& q, const std::string& value);
dbQuery& operator,(dbQuery& q, std::string& value);
dbQuery& operator,(dbQuery& q, const dbQueryExpression& e);
dbQuery& operator,(dbQuery& q, int& value);
dbQuery& operator,(dbQuery& q, const int& value);
dbQuery& operator,(dbQuery& q, long long value);
dbQuery& operator,(dbQuery& q, short value);
dbQuery& operator,(dbQuery& q, signed char value);
dbQuery& operator,(dbQuery& q, double& value);
dbQuery& operator,(dbQuery& q, const double& value);
template <class T>
dbQuery& operator,(dbQuery& q, dbReference<T>& r) {
    return q.appendRef(*r.oidAddress(), true);
}
template <class T>
dbQuery& operator,(dbQuery& q, const dbReference<T>& r) {
    return q.appendRef(r.getOid());
}

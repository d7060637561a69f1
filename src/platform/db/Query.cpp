#include "platform/db/Query.h"

namespace {
dbQueryElement textElement(const std::string& t) {
    dbQueryElement e;
    e.kind = dbQueryElement::Text;
    e.text = t;
    return e;
}
}  // namespace

dbQueryExpression& dbQueryExpression::text(const std::string& t) {
    elements.push_back(textElement(t));
    return *this;
}

dbQueryExpression& dbQueryExpression::realRef(const double& v) {
    dbQueryElement e;
    e.kind = dbQueryElement::Real;
    e.realPtr = &v;
    elements.push_back(e);
    return *this;
}

void dbQuery::reset() {
    elements.clear();
    lastWasText = false;
}

dbQuery& dbQuery::operator=(const char* condition) {
    reset();
    return append(condition);
}

dbQuery& dbQuery::operator=(const dbQueryExpression& e) {
    reset();
    return append(e);
}

dbQuery& dbQuery::append(const char* text) {
    if (lastWasText) {
        // Text right after condition text is a string parameter.
        dbQueryElement e;
        e.kind = dbQueryElement::String;
        e.text = text ? text : "";
        elements.push_back(e);
        lastWasText = false;
    } else {
        elements.push_back(textElement(text ? text : ""));
        lastWasText = true;
    }
    return *this;
}

dbQuery& dbQuery::append(const std::string& value) {
    dbQueryElement e;
    e.kind = dbQueryElement::String;
    e.text = value;
    elements.push_back(e);
    lastWasText = false;
    return *this;
}

dbQuery& dbQuery::appendRef(const std::string& value) {
    dbQueryElement e;
    e.kind = dbQueryElement::String;
    e.stringPtr = &value;
    elements.push_back(e);
    lastWasText = false;
    return *this;
}

dbQuery& dbQuery::append(const dbQueryExpression& x) {
    for (const auto& e : x.elements) elements.push_back(e);
    lastWasText = false;
    return *this;
}

dbQuery& dbQuery::appendInt(long long v) {
    dbQueryElement e;
    e.kind = dbQueryElement::Int;
    e.intValue = v;
    elements.push_back(e);
    lastWasText = false;
    return *this;
}

dbQuery& dbQuery::appendInt(const int& v, bool byReference) {
    if (!byReference) return appendInt(static_cast<long long>(v));
    dbQueryElement e;
    e.kind = dbQueryElement::Int;
    e.intPtr = &v;
    elements.push_back(e);
    lastWasText = false;
    return *this;
}

dbQuery& dbQuery::appendReal(double v) {
    dbQueryElement e;
    e.kind = dbQueryElement::Real;
    e.realValue = v;
    elements.push_back(e);
    lastWasText = false;
    return *this;
}

dbQuery& dbQuery::appendReal(const double& v, bool byReference) {
    if (!byReference) return appendReal(v);
    dbQueryElement e;
    e.kind = dbQueryElement::Real;
    e.realPtr = &v;
    elements.push_back(e);
    lastWasText = false;
    return *this;
}

dbQuery& dbQuery::appendRef(oid_t v) {
    dbQueryElement e;
    e.kind = dbQueryElement::Ref;
    e.intValue = v;
    elements.push_back(e);
    lastWasText = false;
    return *this;
}

dbQuery& dbQuery::appendRef(const oid_t& v, bool byReference) {
    if (!byReference) return appendRef(v);
    dbQueryElement e;
    e.kind = dbQueryElement::Ref;
    e.refPtr = &v;
    elements.push_back(e);
    lastWasText = false;
    return *this;
}

std::string dbQuery::shape() const {
    std::string s;
    for (const auto& e : elements) {
        switch (e.kind) {
        case dbQueryElement::Text: s += " " + e.text + " "; break;
        case dbQueryElement::Int: s += " ?i "; break;
        case dbQueryElement::Real: s += " ?r "; break;
        case dbQueryElement::String: s += " ?s "; break;
        case dbQueryElement::Ref: s += " ?o "; break;
        }
    }
    return s;
}

std::string dbLikeLiteral(std::string_view typed) {
    std::string out;
    out.reserve(typed.size());
    for (char c : typed) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string dbLikeContaining(std::string_view typed) { return "%" + dbLikeLiteral(typed) + "%"; }

dbQuery& operator,(dbQuery& q, const char* text) { return q.append(text); }
dbQuery& operator,(dbQuery& q, const std::string& value) { return q.append(value); }
dbQuery& operator,(dbQuery& q, std::string& value) { return q.appendRef(value); }
dbQuery& operator,(dbQuery& q, const dbQueryExpression& e) { return q.append(e); }
dbQuery& operator,(dbQuery& q, int& value) { return q.appendInt(value, true); }
dbQuery& operator,(dbQuery& q, const int& value) { return q.appendInt(static_cast<long long>(value)); }
dbQuery& operator,(dbQuery& q, long long value) { return q.appendInt(value); }
dbQuery& operator,(dbQuery& q, short value) { return q.appendInt(static_cast<long long>(value)); }
dbQuery& operator,(dbQuery& q, signed char value) { return q.appendInt(static_cast<long long>(value)); }
dbQuery& operator,(dbQuery& q, double& value) { return q.appendReal(value, true); }
dbQuery& operator,(dbQuery& q, const double& value) { return q.appendReal(value); }

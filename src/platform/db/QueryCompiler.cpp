#include "platform/db/QueryCompiler.h"

#include <sqlite3.h>

#include <cctype>
#include <iostream>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

enum class Tok { Ident, Int, Real, String, Param, Op, End };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier (lower-cased copy in `lower`), number, string value or operator
    std::string lower;
    int element = -1;  // for Param
    dbQueryElement::Kind paramKind = dbQueryElement::Int;
    std::size_t pos = 0;  // offset in the query's shape, for messages
};

struct CompileError {
    std::string message;
    std::size_t pos;
};

void tokenize(const dbQuery& query, std::vector<Token>& out) {
    std::size_t offset = 0;
    const auto& elements = query.getElements();
    for (std::size_t ei = 0; ei < elements.size(); ++ei) {
        const auto& e = elements[ei];
        if (e.kind != dbQueryElement::Text) {
            Token t;
            t.kind = Tok::Param;
            t.element = static_cast<int>(ei);
            t.paramKind = e.kind;
            t.pos = offset + 1;
            out.push_back(t);
            offset += 4;
            continue;
        }
        const std::string& s = e.text;
        std::size_t base = offset + 1;
        std::size_t i = 0;
        while (i < s.size()) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (std::isspace(c)) {
                ++i;
                continue;
            }
            Token t;
            t.pos = base + i;
            if (std::isalpha(c) || c == '_') {
                std::size_t j = i;
                while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
                t.kind = Tok::Ident;
                t.text = s.substr(i, j - i);
                for (char ch : t.text) t.lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                i = j;
            } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
                std::size_t j = i;
                bool real = false;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                if (j < s.size() && s[j] == '.' && j + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
                    real = true;
                    ++j;
                    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                }
                if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                    std::size_t k = j + 1;
                    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                    if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                        real = true;
                        j = k;
                        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                    }
                }
                t.kind = real ? Tok::Real : Tok::Int;
                t.text = s.substr(i, j - i);
                i = j;
            } else if (c == '\'') {
                std::size_t j = i + 1;
                std::string v;
                bool closed = false;
                while (j < s.size()) {
                    if (s[j] == '\'') {
                        if (j + 1 < s.size() && s[j + 1] == '\'') {
                            v += '\'';
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    v += s[j++];
                }
                if (!closed) throw CompileError{"unterminated string", base + i};
                t.kind = Tok::String;
                t.text = v;
                i = j;
            } else {
                static const char* two[] = {"!=", "<>", "<=", ">=", "||"};
                t.kind = Tok::Op;
                bool matched = false;
                for (const char* op : two) {
                    if (s.compare(i, 2, op) == 0) {
                        t.text = op;
                        i += 2;
                        matched = true;
                        break;
                    }
                }
                if (!matched) {
                    if (std::string("=<>()+-*/.,").find(static_cast<char>(c)) == std::string::npos)
                        throw CompileError{std::string("unexpected character '") + static_cast<char>(c) + "'", base + i};
                    t.text = std::string(1, static_cast<char>(c));
                    ++i;
                }
            }
            out.push_back(t);
        }
        offset += s.size() + 2;
    }
    Token end;
    end.kind = Tok::End;
    end.pos = offset;
    out.push_back(end);
}

enum class Type { Int, Real, Text, Bool, Ref, Date, RefArray, Bytes, Null, Any };

struct Expr {
    std::string sql;
    Type type = Type::Any;
};

bool numeric(Type t) { return t == Type::Int || t == Type::Real || t == Type::Date || t == Type::Bool || t == Type::Any; }

class Parser {
public:
    Parser(dbTableDescriptor* table, std::vector<Token>& tokens, dbCompiledQuery& out)
        : base(table), toks(tokens), result(out) {}

    // columns: the fields or paths to read instead of the object id, their
    // tokens after the condition's, each ended by an End token.
    void run(std::size_t columns = 0, bool countGroups = false) {
        std::string where;
        if (!isKeyword("order")) where = condition().sql;
        std::string orderBy;
        if (isKeyword("order")) {
            ++p;
            expectKeyword("by");
            do {
                Expr k = additive();
                orderBy += k.sql;
                if (k.type == Type::Text) orderBy += " COLLATE KAVOR";
                if (isKeyword("desc")) {
                    ++p;
                    orderBy += " DESC";
                } else if (isKeyword("asc")) {
                    ++p;
                }
                orderBy += ", ";
            } while (acceptOp(","));
        }
        if (toks[p].kind != Tok::End) throw CompileError{"unexpected '" + toks[p].text + "'", toks[p].pos};
        std::string select = columns ? "" : "t0.oid";
        for (std::size_t c = 0; c < columns; ++c) {
            ++p;
            select += (c ? ", " : "") + path().sql;
            if (toks[p].kind != Tok::End) throw CompileError{"a column is one field or path", toks[p].pos};
        }
        std::string from = " FROM \"" + base->name + "\" t0" + joins;
        if (!where.empty()) from += " WHERE " + where;
        result.tables.insert(result.tables.begin(), base);
        result.sql = "SELECT " + select + (countGroups ? ", count(*)" : "") + from;
        result.countSql = "SELECT count(*)" + from;
        result.from = from;
        if (countGroups)
            result.sql += " GROUP BY " + select + " ORDER BY " + select;
        else  // ties keep table order
            result.sql += " ORDER BY " + orderBy + "t0.oid";
        if (!columns) {
            result.rowScanSql = dbSelectRow(base) + from;
            result.rowSql = result.rowScanSql + " ORDER BY " + orderBy + "t0.oid";
            result.ordersText = orderBy.find(" COLLATE KAVOR") != std::string::npos;
        }
    }

private:
    const Token& cur() const { return toks[p]; }
    bool isKeyword(const char* k) const { return cur().kind == Tok::Ident && cur().lower == k; }
    bool isOp(const char* op) const { return cur().kind == Tok::Op && cur().text == op; }
    bool acceptOp(const char* op) {
        if (!isOp(op)) return false;
        ++p;
        return true;
    }
    void expectKeyword(const char* k) {
        if (!isKeyword(k)) throw CompileError{std::string("'") + k + "' expected", cur().pos};
        ++p;
    }
    void expectOp(const char* op) {
        if (!acceptOp(op)) throw CompileError{std::string("'") + op + "' expected", cur().pos};
    }

    std::string addParam(int element, dbQueryElement::Kind kind, const std::string& literal = {}) {
        dbCompiledQuery::Param prm;
        prm.element = element;
        prm.kind = kind;
        prm.literal = literal;
        result.params.push_back(prm);
        return "?" + std::to_string(result.params.size());
    }

    Expr condition() { return orExpr(); }

    Expr orExpr() {
        Expr l = andExpr();
        while (isKeyword("or")) {
            ++p;
            Expr r = andExpr();
            l.sql = "(" + l.sql + " OR " + r.sql + ")";
            l.type = Type::Bool;
        }
        return l;
    }

    Expr andExpr() {
        Expr l = notExpr();
        while (isKeyword("and")) {
            ++p;
            Expr r = notExpr();
            l.sql = "(" + l.sql + " AND " + r.sql + ")";
            l.type = Type::Bool;
        }
        return l;
    }

    Expr notExpr() {
        if (isKeyword("not")) {
            ++p;
            Expr e = notExpr();
            return {"(NOT " + e.sql + ")", Type::Bool};
        }
        return comparison();
    }

    static bool isNullish(const Expr& e) { return e.type == Type::Null; }

    Expr comparison() {
        Expr l = additive();
        std::size_t at = cur().pos;
        bool negated = false;
        if (isKeyword("not")) {
            std::size_t save = p;
            ++p;
            if (!isKeyword("like") && !isKeyword("between")) {
                p = save;
                return l;
            }
            negated = true;
        }
        if (isKeyword("between")) {
            ++p;
            Expr lo = additive();
            expectKeyword("and");
            Expr hi = additive();
            // Texts compare in CP950 order, whichever way the range is taken.
            std::string coll = l.type == Type::Text ? " COLLATE KAVOR" : "";
            return {"(" + l.sql + (negated ? " NOT BETWEEN " : " BETWEEN ") + lo.sql + coll + " AND " + hi.sql + coll +
                        ")",
                    Type::Bool};
        }
        if (isKeyword("like")) {
            ++p;
            Expr pat = additive();
            if ((l.type != Type::Text && l.type != Type::Any) || (pat.type != Type::Text && pat.type != Type::Any))
                throw CompileError{"like needs texts", at};
            std::string sql = "(" + l.sql + (negated ? " NOT LIKE " : " LIKE ") + pat.sql;
            if (isKeyword("escape")) {
                ++p;
                Expr esc = additive();
                sql += " ESCAPE " + esc.sql;
            } else {
                // So that typed text made literal by dbLikeLiteral stays literal.
                sql += " ESCAPE '\\'";
            }
            return {sql + ")", Type::Bool};
        }
        if (isKeyword("is")) {
            ++p;
            bool isNot = false;
            if (isKeyword("not")) {
                ++p;
                isNot = true;
            }
            expectKeyword("null");
            if (l.type != Type::Ref) throw CompileError{"only a reference can be null", at};
            return {"(" + l.sql + (isNot ? " <> 0)" : " = 0)"), Type::Bool};
        }
        static const char* ops[] = {"=", "!=", "<>", "<=", ">=", "<", ">"};
        for (const char* op : ops) {
            if (!isOp(op)) continue;
            ++p;
            Expr r = additive();
            std::string sqlOp = std::string(op) == "!=" ? "<>" : op;
            if (isNullish(l) || isNullish(r)) {
                const Expr& other = isNullish(l) ? r : l;
                if (other.type != Type::Ref && other.type != Type::Any)
                    throw CompileError{"only a reference can be compared with null", at};
                if (sqlOp != "=" && sqlOp != "<>") throw CompileError{"null can only be tested with = or !=", at};
                return {"(" + other.sql + " " + sqlOp + " 0)", Type::Bool};
            }
            bool textual = l.type == Type::Text || r.type == Type::Text;
            if (textual && ((l.type != Type::Text && l.type != Type::Any) || (r.type != Type::Text && r.type != Type::Any)))
                throw CompileError{"a text can only be compared with a text", at};
            if (!textual && !(numeric(l.type) || l.type == Type::Ref) )
                throw CompileError{"this field cannot be compared", at};
            std::string rhs = r.sql;
            // Text order is CP950 byte order; equality is by characters.
            if (textual && sqlOp != "=" && sqlOp != "<>") rhs += " COLLATE KAVOR";
            return {"(" + l.sql + " " + sqlOp + " " + rhs + ")", Type::Bool};
        }
        return l;
    }

    Expr additive() {
        Expr l = multiplicative();
        while (isOp("+") || isOp("-") || isOp("||")) {
            std::string op = cur().text;
            ++p;
            Expr r = multiplicative();
            if (op == "||") {
                l = {"(" + l.sql + " || " + r.sql + ")", Type::Text};
            } else {
                if (!numeric(l.type) || !numeric(r.type)) throw CompileError{"arithmetic needs numbers", cur().pos};
                Type t = (l.type == Type::Int && r.type == Type::Int) ? Type::Int : Type::Real;
                l = {"(" + l.sql + " " + op + " " + r.sql + ")", t};
            }
        }
        return l;
    }

    Expr multiplicative() {
        Expr l = unary();
        while (isOp("*") || isOp("/")) {
            std::string op = cur().text;
            ++p;
            Expr r = unary();
            if (!numeric(l.type) || !numeric(r.type)) throw CompileError{"arithmetic needs numbers", cur().pos};
            Type t = (l.type == Type::Int && r.type == Type::Int) ? Type::Int : Type::Real;
            l = {"(" + l.sql + " " + op + " " + r.sql + ")", t};
        }
        return l;
    }

    Expr unary() {
        if (acceptOp("-")) {
            Expr e = unary();
            if (!numeric(e.type)) throw CompileError{"minus needs a number", cur().pos};
            return {"(-" + e.sql + ")", e.type};
        }
        return primary();
    }

    Expr primary() {
        const Token& t = cur();
        switch (t.kind) {
        case Tok::Int:
            ++p;
            return {t.text, Type::Int};
        case Tok::Real:
            ++p;
            return {t.text, Type::Real};
        case Tok::String:
            ++p;
            return {addParam(-1, dbQueryElement::String, t.text), Type::Text};
        case Tok::Param: {
            ++p;
            Type ty = t.paramKind == dbQueryElement::Int      ? Type::Int
                      : t.paramKind == dbQueryElement::Real   ? Type::Real
                      : t.paramKind == dbQueryElement::String ? Type::Text
                                                              : Type::Ref;
            return {addParam(t.element, t.paramKind), ty};
        }
        case Tok::Op:
            if (t.text == "(") {
                ++p;
                Expr e = condition();
                expectOp(")");
                return {"(" + e.sql + ")", e.type};
            }
            throw CompileError{"unexpected '" + t.text + "'", t.pos};
        case Tok::End:
            throw CompileError{"unexpected end of condition", t.pos};
        case Tok::Ident:
            break;
        }
        if (t.lower == "null") {
            ++p;
            return {"0", Type::Null};
        }
        if (t.lower == "true" || t.lower == "false") {
            ++p;
            return {t.lower == "true" ? "1" : "0", Type::Bool};
        }
        if (t.lower == "length" && toks[p + 1].kind == Tok::Op && toks[p + 1].text == "(") {
            p += 2;
            Expr e = path();
            expectOp(")");
            if (e.type == Type::RefArray) return {"(length(" + e.sql + ")/4)", Type::Int};
            if (e.type == Type::Bytes || e.type == Type::Text) return {"length(" + e.sql + ")", Type::Int};
            throw CompileError{"length needs an array or a text", t.pos};
        }
        return path();
    }

    // field(.field)* through references; "stamp" and the date parts on dates.
    Expr path() {
        dbTableDescriptor* table = base;
        std::string alias = "t0";
        std::string prefix;
        while (true) {
            const Token& t = cur();
            if (t.kind != Tok::Ident) throw CompileError{"field name expected", t.pos};
            const dbFieldDescriptor* f = table->findField(t.text);
            if (!f) throw CompileError{"no field '" + t.text + "' in " + table->name, t.pos};
            ++p;
            std::string column = alias + ".\"" + f->name + "\"";
            bool more = isOp(".");
            if (f->kind == dbFieldKind::Reference && more) {
                ++p;
                prefix += f->name + ".";
                auto it = aliases.find(prefix);
                if (it == aliases.end()) {
                    std::string a = "j" + std::to_string(aliases.size() + 1);
                    dbTableDescriptor* target = f->target();
                    joins += " LEFT JOIN \"" + target->name + "\" " + a + " ON " + a + ".oid = " + column;
                    result.tables.push_back(target);
                    it = aliases.emplace(prefix, a).first;
                }
                alias = it->second;
                table = f->target();
                continue;
            }
            if (f->kind == dbFieldKind::Date) {
                if (!more) return {column, Type::Date};
                ++p;
                const Token& m = cur();
                static const char* parts[] = {"year", "month", "day", "dayofyear", "dayofweek", "hour", "minute", "second"};
                if (m.kind == Tok::Ident && m.lower == "stamp") {
                    ++p;
                    return {column, Type::Date};
                }
                for (int i = 0; i < 8; ++i) {
                    if (m.kind == Tok::Ident && m.lower == parts[i]) {
                        ++p;
                        return {"kv_datepart(" + column + ", " + std::to_string(i) + ")", Type::Int};
                    }
                }
                throw CompileError{"a date has 'stamp' and its parts", m.pos};
            }
            if (more) throw CompileError{"'" + f->name + "' is not a reference", cur().pos};
            switch (f->kind) {
            case dbFieldKind::Int1:
            case dbFieldKind::Int2:
            case dbFieldKind::Int4: return {column, Type::Int};
            case dbFieldKind::Real4:
            case dbFieldKind::Real8: return {column, Type::Real};
            case dbFieldKind::Bool: return {column, Type::Bool};
            case dbFieldKind::Text: return {column, Type::Text};
            case dbFieldKind::Reference: return {column, Type::Ref};
            case dbFieldKind::RefArray: return {column, Type::RefArray};
            case dbFieldKind::ByteArray: return {column, Type::Bytes};
            case dbFieldKind::Date: return {column, Type::Date};
            }
            return {column, Type::Any};
        }
    }

    dbTableDescriptor* base;
    std::vector<Token>& toks;
    dbCompiledQuery& result;
    std::size_t p = 0;
    std::string joins;
    std::map<std::string, std::string> aliases;
};

std::unordered_map<std::string, std::unique_ptr<dbCompiledQuery>>& cache() {
    static std::unordered_map<std::string, std::unique_ptr<dbCompiledQuery>> c;
    return c;
}

}  // namespace

bool dbCompileQueryInto(dbTableDescriptor* table, const dbQuery& query, dbCompiledQuery& out, std::string& error) {
    return dbCompileColumnsInto(table, query, {}, false, out, error);
}

bool dbCompileColumnsInto(dbTableDescriptor* table, const dbQuery& query, const std::vector<std::string>& columns,
                          bool countGroups, dbCompiledQuery& out, std::string& error) {
    try {
        std::vector<Token> toks;
        tokenize(query, toks);
        for (const auto& c : columns) tokenize(dbQuery(c.c_str()), toks);
        Parser parser(table, toks, out);
        parser.run(columns.size(), countGroups);
        return true;
    } catch (const CompileError& e) {
        error = e.message + " at position " + std::to_string(e.pos);
        return false;
    }
}

namespace {
// The exact condition texts and the kinds of the bound values, each text
// prefixed by its length, so no two different queries share a key.
std::string cacheKey(const dbTableDescriptor* table, const dbQuery& query) {
    std::string key = table->name;
    key += '\0';
    for (const auto& e : query.getElements()) {
        key += static_cast<char>('0' + e.kind);
        if (e.kind != dbQueryElement::Text) continue;
        key += std::to_string(e.text.size());
        key += ':';
        key += e.text;
    }
    return key;
}
}  // namespace

const dbCompiledQuery* dbCompileQuery(dbTableDescriptor* table, const dbQuery& query) {
    std::string key = cacheKey(table, query);
    auto& c = cache();
    auto it = c.find(key);
    if (it != c.end()) return it->second.get();
    auto compiled = std::make_unique<dbCompiledQuery>();
    std::string error;
    if (!dbCompileQueryInto(table, query, *compiled, error)) {
        std::cerr << "Query error: " << error << " in \"" << query.shape() << "\" on " << table->name << "\n";
        return nullptr;
    }
    if (c.size() > 4096) c.clear();
    return c.emplace(key, std::move(compiled)).first->second.get();
}

std::string dbSelectRow(const dbTableDescriptor* table) {
    std::string sql = "SELECT t0.oid";
    for (const auto& f : table->fields) sql += ", t0.\"" + f.name + "\"";
    return sql;
}

void dbBindQuery(sqlite3_stmt* s, const dbCompiledQuery& compiled, const dbQuery& query) {
    const auto& elements = query.getElements();
    for (std::size_t i = 0; i < compiled.params.size(); ++i) {
        int n = static_cast<int>(i) + 1;
        const auto& prm = compiled.params[i];
        if (prm.element < 0) {
            sqlite3_bind_text(s, n, prm.literal.data(), static_cast<int>(prm.literal.size()), SQLITE_TRANSIENT);
            continue;
        }
        const auto& e = elements[static_cast<std::size_t>(prm.element)];
        switch (e.kind) {
        case dbQueryElement::Int: sqlite3_bind_int64(s, n, e.intNow()); break;
        case dbQueryElement::Real: sqlite3_bind_double(s, n, e.realNow()); break;
        case dbQueryElement::Ref: sqlite3_bind_int64(s, n, e.refNow()); break;
        case dbQueryElement::String: {
            const std::string& v = e.stringNow();
            sqlite3_bind_text(s, n, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            break;
        }
        case dbQueryElement::Text: break;
        }
    }
}

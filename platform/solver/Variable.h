#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace solver {

// A named unknown of a constraint system. Copies share one value: the solver
// writes it in Solver::updateVariables and the layout layer reads it back.
// Two handles are the same variable when their ids match.
class Variable {
public:
    Variable();
    explicit Variable(std::string name);

    const std::string &name() const { return m_data->name; }
    double value() const { return m_data->value; }
    void setValue(double value) { m_data->value = value; }

    using Id = std::uintptr_t;
    Id id() const { return reinterpret_cast<Id>(m_data.get()); }
    bool isSameAs(const Variable &other) const { return m_data == other.m_data; }

private:
    struct Data {
        std::string name;
        double value = 0.0;
    };
    std::shared_ptr<Data> m_data;
};

} // namespace solver

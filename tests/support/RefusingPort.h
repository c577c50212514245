#pragma once

#include <QString>

namespace testsupport {

// A loopback port that refuses every connection for the life of the test
// process. A port merely found free and closed again is not: under a full
// test run another test's server may listen on it next, or the connecting
// socket itself may be given it as its own source port, and a socket that
// connects to its own address and port reads back its own request. This
// one stays bound and never listens, so nobody else can take it and the
// system hands it out to no outgoing connection.
quint16 refusingPort();
// http://127.0.0.1:<refusingPort()><path>
QString refusingAddress(const QString &path = QString());

} // namespace testsupport

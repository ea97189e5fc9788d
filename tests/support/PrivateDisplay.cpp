#include "PrivateDisplay.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace tovana::test {

// -displayfd: the server takes the first free display number and writes it
// to its standard output once it accepts clients, so tests running side by
// side never share one.
PrivateDisplay::PrivateDisplay(const QStringList& serverArguments)
    : m_server(u"Xvfb"_s, QStringList{u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-nolisten"_s,
                                      u"tcp"_s}
                              + serverArguments)
{
    bool number = false;
    m_server.firstLine().toInt(&number);
    if (number)
        m_name = u':' + m_server.firstLine();
    else
        m_error = m_server.error().isEmpty() ? u"Xvfb named no display"_s : m_server.error();
}

PrivateDisplay::~PrivateDisplay() = default;

QProcessEnvironment PrivateDisplay::environment() const
{
    QProcessEnvironment environment;
    environment.insert(u"DISPLAY"_s, m_name);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    return environment;
}

bool PrivateDisplay::run(const QString& program, const QStringList& arguments) const
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_name);
    client.setProcessEnvironment(environment);
    client.start(program, arguments);
    return client.waitForFinished(10000) && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
}

} // namespace tovana::test

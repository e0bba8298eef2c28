#pragma once
// A self-signed certificate for localhost and 127.0.0.1 (two days), made
// with the openssl program; false with its error text when it could not be
// made.
#include <QProcess>

#include <string>

namespace ondo::test {

inline bool MakeSelfSignedCertificate(const std::string& cert, const std::string& key, std::string& error) {
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                            "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout",
                            QString::fromStdString(key), "-out", QString::fromStdString(cert)});
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
    error = openssl.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

}  // namespace ondo::test

#pragma once
// A self-signed certificate for 127.0.0.1 (valid from 2000 to 2126) and its key, for https
// servers on the loopback only. Trusted by no system: a client must be given it to accept it.
#include <filesystem>
#include <fstream>
#include <string>

namespace testtls {

inline constexpr const char* kCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBXDCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEyNjEyMzEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABHTPZwAFFDuof6P+
Xw9DZweV8pqV03NFt8q5H9pOKVCB7A2AUKzTrKlVUNlH5E0Q9UmzGAGIFQjzPX5H
l4WvvyKjQzBBMA8GA1UdEQQIMAaHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAdBgNV
HQ4EFgQUK8TJeWxy91NKfaMvtXqEf1lbdZcwCgYIKoZIzj0EAwIDSAAwRQIgB7KT
wEMSdZ2vEwcHdj4DObjPTcdi7muRr226uFIWD9oCIQDX4Uou3ZmUiWXha4qnWdkW
3iSNrEmU3DDFME7sHA7vTg==
-----END CERTIFICATE-----
)";

inline constexpr const char* kKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgCn2W9Ew2NGz36ef5
c+nkaiGHWukqusOmV2uF+Y02eLehRANCAAR0z2cABRQ7qH+j/l8PQ2cHlfKaldNz
RbfKuR/aTilQgewNgFCs06ypVVDZR+RNEPVJsxgBiBUI8z1+R5eFr78i
-----END PRIVATE KEY-----
)";

// The two files in `dir` (made when missing).
struct Files {
    std::string certificate, key;
};
inline Files Write(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    Files f{(dir / "cert.pem").string(), (dir / "key.pem").string()};
    std::ofstream(f.certificate, std::ios::binary) << kCertificate;
    std::ofstream(f.key, std::ios::binary) << kKey;
    return f;
}

}  // namespace testtls

"""Signing: the product built with a throw-away code-signing certificate (made here with
openssl) carries valid SHA-256 Authenticode signatures on the installer, the uninstaller and
the suite's programs, also on the copies it installs, and the signed installer still
installs under Wine."""
import os
import shutil
import subprocess
import sys
import tempfile

import separate_build
import winebench

PASSWORD = "throw-away"
SIGNED_PROGRAMS = ["Lumora.exe", "uninstall.exe", "LumoraUpdate.exe", "LumoraRender.dll"]
INSTALL_DIR = r"C:\Program Files\VantorLumora"


def make_certificate(work):
    key, cert, p12 = (os.path.join(work, n) for n in ("key.pem", "cert.pem", "signer.p12"))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Lumora test signer", "-keyout", key, "-out", cert,
                    "-addext", "extendedKeyUsage=codeSigning",
                    "-addext", "keyUsage=digitalSignature"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", p12,
                    "-passout", f"pass:{PASSWORD}"], check=True)
    return cert, p12


def verify(path, cert):
    out = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", path],
                         capture_output=True, text=True)
    text = out.stdout + out.stderr
    ok = out.returncode == 0 and "sha256" in text.lower()
    print(("ok   " if ok else "FAIL ") + f"{os.path.basename(path)} signed (SHA-256) and verified")
    if not ok:
        print(text[-1500:])
    return ok


def main():
    # The tree whose Windows programs run here: 32-bit where 32-bit Wine runs, else 64-bit.
    toolchain = ("toolchain-x86_64-mingw.cmake" if winebench.WIN64 else "toolchain-i686-mingw.cmake")
    work = tempfile.mkdtemp(prefix="lumora-sign-")
    try:
        cert, p12 = make_certificate(work)
        tree = os.path.join(work, "signed")
        exe = separate_build.build(tree, toolchain, [f"-DLUMORA_SIGN_PKCS12={p12}",
                                                     f"-DLUMORA_SIGN_PASSWORD={PASSWORD}"])
        results = [verify(exe, cert)]
        files = os.path.join(tree, "assets", "payload", "files")
        results += [verify(os.path.join(files, name), cert) for name in SIGNED_PROGRAMS]

        with winebench.Prefix() as prefix:
            proc = winebench.WineProcess(prefix, None, exe, args=("/S",))
            code = proc.wait(240)
            installed = prefix.unix_path(INSTALL_DIR)
            ok = code == 0 and os.path.isfile(os.path.join(installed, "Lumora.exe"))
            print(("ok   " if ok else "FAIL ") + f"the signed installer installs (exit {code})")
            results.append(ok)
            if ok:
                results.append(verify(os.path.join(installed, "Lumora.exe"), cert))
        return 0 if all(results) else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

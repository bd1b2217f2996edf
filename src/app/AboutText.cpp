#include "app/AboutText.h"

#include "core/Version.h"

QStringList DescriptionLines() {
  return {
      QStringLiteral("● Tarvik " TARVIK_VERSION "판"),
      QString(),
      QStringLiteral("홈페이지 : ") + kHomePage,
      QStringLiteral("전자우편 : ") + kEmail,
      QString(),
      QStringLiteral("MS-윈도우즈용 영문/한글 글꼴을 X-윈도에서 사용 가능한 BDF로"),
      QStringLiteral("생성해 주는 프로그램입니다. 사용 방법은 아래를 읽어보세요."),
  };
}

QStringList UsageLines() {
  static const char* const kLines[] = {
      "1. \"글꼴 선택하기\" 단추를 눌러서 BDF로 만들 글꼴과 그 크기 및 스타",
      "일을 선택합니다. 글꼴 이름의 초기값은 \"굴림\"입니다.",
      "",
      "2. \"글꼴 크기\" 그룹상자에서 생성할 글꼴의 크기 범위를 선택합니다. ",
      "하나의 크기만을 원한다면 최소와 최대의 수치를 일치시키도록 하십시",
      "오.",
      "",
      "3. 영문 글꼴과 함께 한글 글꼴을 생성하고자 한다면 \"한글 글꼴 생성",
      "하기\"에 체크 표시를 합니다.",
      "",
      "4. ASCII 00 ~ 1F 항목은 특별한 경우가 아니라면 손대지 마십시오.",
      "",
      "5. \"BDF 생성\" 단추를 누르면 작업이 시작됩니다.",
      "",
      "6. BDF를 생성한 후 리눅스로 부팅합니다. /usr/X11R6/lib/X11/fonts ",
      "디렉토리 아래에다가 임의의 디렉토리를 하나 만듭니다. 여기서는 ",
      "myfont라고 해 두지요.",
      "",
      "cd /usr/X11R6/lib/X11/fonts",
      "mkdir myfont",
      "cd myfont",
      "cp /mnt/c/*.bdf ./",
      "",
      "위에서 /mnt/c/ 디렉토리는 생성한 BDF 파일들이 있는 윈도 파티션입니",
      "다.",
      "",
      "7. bdf -> pcf -> gz로 변환합니다. 그리고 bdf는 삭제합니다.",
      "",
      "for X in *.bdf; do bdftopcf -o $(basename $X .bdf).pcf $X; done",
      "gzip *.pcf",
      "rm -f *.bdf",
      "",
      "8. mkfontdir을 실행하여 fonts.dir을 생성합니다.",
      "",
      "mkfontdir",
      "",
      "9. 이제 이 글꼴 경로를 xfs 글꼴 경로 리스트에 추가합니다. 또는 ",
      "/etc/X11/fs/config 파일을 직접 수정해도 됩니다.",
      "",
      "chkfontpath --add /usr/X11R6/lib/X11/fonts/myfont",
      "",
      "10. 그리고 다음과 같이 입력하면 추가한 글꼴 경로를 확인할 수 있습",
      "니다.",
      "",
      "chkfontpath",
      "",
      "11. 이제 xfs를 재시작해야 합니다.",
      "",
      "/etc/rc.d/init.d/xfs restart",
      "",
      "12. 그리고 글꼴 선택기(gfontsel)을 실행하여 글꼴이 등록되었는지 확",
      "인해 봅시다.",
      "",
      "gfontsel",
  };
  QStringList lines;
  for (const char* line : kLines) lines << QString::fromUtf8(line);
  return lines;
}
